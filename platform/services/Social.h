#pragma once
// The social network's layer: the game starts it once and reports each
// start of the app ("app activation") through it. The local implementation
// keeps the reports as log lines; a platform with a real social network
// plugs in its own.

#include <functional>

namespace engine {
class Log;
}

namespace services {

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;
    virtual bool initialised() const = 0;
    // Starts the layer; `done` hears whether it worked, `visibility` whether
    // the network's own interface is on screen (the game pauses nothing for it).
    virtual void initialise(std::function<void(bool ok)> done, std::function<void(bool shown)> visibility) = 0;
    // Reports that the app has started (or come back to its first screen).
    virtual void activateApp() = 0;
};

// Starts at once and logs "Social: initialised" and, for each report,
// "Social: app activation reported". `failing` makes the start fail (tests).
class LocalSocialNetwork : public SocialNetwork {
public:
    explicit LocalSocialNetwork(engine::Log& log, bool failing = false) : log_(log), failing_(failing) {}
    bool initialised() const override { return initialised_; }
    void initialise(std::function<void(bool ok)> done, std::function<void(bool shown)> visibility) override;
    void activateApp() override;
    int activations() const { return activations_; }

private:
    engine::Log& log_;
    bool failing_;
    bool initialised_ = false;
    int activations_ = 0;
};

}  // namespace services
