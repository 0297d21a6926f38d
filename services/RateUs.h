#pragma once
// RateUs: the rating prompt, on the popup's own object in the front-end
// scene. The front end offers it after the results of some levels, when an
// area welcome screen is dismissed and when the sticker book is closed; it
// shows at most once every 300 seconds of network time, and never again once
// the player has rated the game or refused for good.
//
// The prompt's buttons call Pressed_RateUs, Pressed_Never and Pressed_Later.
// Pressed_Never and Pressed_Later leave the popup showing: closing it is the
// scene's business, so those buttons hide the popup themselves as well.

#include <concepts>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace Quillon {

class NetworkClock;

// Where the prompt reads network time from: the clock of a component that
// keeps one, the front-end controller in the game. The source holds a handle
// to that component, never a pointer into it, so once the component is
// destroyed the time reads as unknown (0).
//
// Any component with a `NetworkClock& networkClock()` converts to a source,
// so the scene writes `rateUs.game = frontEndControl;` while this folder
// never includes the front end.
class NetworkTimeSource {
public:
    NetworkTimeSource() = default;

    template <class Owner>
        requires std::derived_from<Owner, engine::Component> && requires(Owner& o) {
            { o.networkClock() } -> std::same_as<NetworkClock&>;
        }
    NetworkTimeSource(Owner& owner)
        : owner_(static_cast<engine::Component&>(owner)),
          clockOf_([](engine::Component& c) -> NetworkClock& { return static_cast<Owner&>(c).networkClock(); }) {}

    // Seconds since 1900-01-01 UTC; 0 while unknown or without a source.
    std::int64_t networkTimeMillis() const;
    // The component the time comes from still exists.
    bool connected() const { return owner_.get() != nullptr; }

private:
    engine::Ref<engine::Component> owner_;
    NetworkClock& (*clockOf_)(engine::Component&) = nullptr;
};

class RateUs : public engine::Behaviour {
public:
    // Network time that must pass between two showings of the prompt.
    static constexpr std::int64_t kSecondsBetweenShowings = 300;

    RateUs() { wantsUpdate_ = false; }

    // ---- Set by the scene ----
    // Where the network time comes from: the front-end controller.
    NetworkTimeSource game;
    // The game's page in the app store (the setting store.page_url).
    std::string storePageUrl;

    // Offers the prompt: shown when the player may still be asked and at
    // least 300 seconds of network time have passed since the last showing
    // ("rateust", stored when shown and saved with the next save).
    void init();
    // The rate button: never ask again, save, open the store page and hide
    // the prompt.
    void Pressed_RateUs();
    // The never button: never ask again (saved with the next save).
    void Pressed_Never();
    // The later button: the player may be asked again (saved with the next
    // save).
    void Pressed_Later();
};

}  // namespace Quillon
