#pragma once
// What the player bought for good comes back into the saved game: at the
// front end's first start of a run the game asks the platform's store what
// the player owns and sets the saved flags of it again, so that a saved game
// lost or reset keeps the adverts off and the bought offers away. Restore
// gives back the flags only; the coins, hints and energy a pack brought were
// granted when it was bought and are not granted again.

#include <string>
#include <vector>

#include "state/SavedKeys.h"

namespace engine {
class Log;
}
namespace services {
class Purchases;
}

namespace Quillon::purchaseRestore {

// The saved flags that owning product `productId` stands for: the no-adverts
// pack "noads"; the mighty bundle "mightyofferbought" and "noads"; the
// starter offer "starterofferbought". Empty for anything else.
std::vector<const keys::Key<bool>*> ownedFlags(const std::string& productId);

// Sets the flags of every owned product that are not set yet, saves the game
// when one changed and logs what came back; an identifier the game does not
// sell for good gets a log line and is left alone. Returns how many flags it
// set.
int applyOwned(const std::vector<std::string>& ownedIds, engine::Log& log);

// Asks `layer` what the player owns; its answer (on a later frame) goes
// through applyOwned.
void restoreOwned(services::Purchases& layer, engine::Log& log);

}  // namespace Quillon::purchaseRestore
