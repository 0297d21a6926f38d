/*
 * Stands in for a social network by logging; initialise calls `done` before it returns, and
 * activations count only after a successful start.
 */
#include "platform/services/Social.h"

#include "engine/core/Log.h"

namespace services {

void LocalSocialNetwork::initialise(std::function<void(bool ok)> done, std::function<void(bool shown)>) {
    initialised_ = !failing_;
    if (initialised_) log_.log("Social: initialised");
    if (done) done(initialised_);
}

void LocalSocialNetwork::activateApp() {
    if (!initialised_) return;
    ++activations_;
    log_.log("Social: app activation reported");
}

}  // namespace services
