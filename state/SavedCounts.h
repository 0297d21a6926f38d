#pragma once
// Grants to the saved counts (coins, hints, energy): a sum that would pass
// the 32-bit limit of the saved number is held at the limit instead of
// wrapping round, whether the saved count was damaged (far below 0, or near
// the limit) or the grant is large. The store, the sticker book and the
// adverts' rewards all grant through here.

#include <cstdint>

#include "state/SavedKeys.h"

namespace engine {
class Log;
}

namespace Quillon::counts {

// `have` + `change` held within the int32 range; `held` (when given) says
// whether it had to be held.
std::int32_t saturatingAdd(std::int64_t have, std::int64_t change, bool* held = nullptr);

// Writes `key` = its saved value + `change`, held within the int32 range (a
// held sum is logged with the key's name), and returns the new value. Does
// not save the store to the device: the caller saves once for all it wrote.
std::int32_t addToCount(const keys::Key<std::int32_t>& key, std::int64_t change, engine::Log& log);

}  // namespace Quillon::counts
