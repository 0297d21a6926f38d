/*
 * Carries advert events to the game through the main-thread queue, and answers loads and shows as
 * a test has scripted them. An event call wraps the handler lookup in a closure and posts it; when
 * the queue runs the closure, a weak token tells whether the link still stands. Scripted adverts
 * turn their state changes into such events, and the scripted layer creates the adverts and posts
 * its load answers on the same queue. Because handlers are looked up when the event runs, one set
 * after the send but before that moment is still called.
 */
#include "platform/services/Adverts.h"

#include "engine/core/MainThreadQueue.h"

namespace services {

// ---- Events on the main thread -------------------------------------------------------

AdvertEventLink::AdvertEventLink(engine::MainThreadQueue& queue, AdvertEvents& events)
    : queue_(&queue), events_(&events), token_(std::make_shared<char>(0)), alive_(token_) {}

// A plain copy would share ownership of the token, and cutting this link would then silence
// nothing while the copy lived. Without its own token the copy has just the weak alive_, which
// expires with this link's token.
AdvertEventLink AdvertEventLink::follower() const {
    AdvertEventLink f = *this;
    f.token_.reset();
    return f;
}

void AdvertEventLink::send(std::function<void(AdvertEvents&)> fire) const {
    queue_->post([alive = alive_, events = events_, fire = std::move(fire)] {
        // Checked when the queue runs this, not at the post: the advert may have gone in between,
        // and then the raw events pointer must not be followed.
        if (alive.lock()) fire(*events);
    });
}

void AdvertEventLink::opened() const {
    send([](AdvertEvents& e) {
        if (auto f = e.opened) f();
    });
}

void AdvertEventLink::closed() const {
    send([](AdvertEvents& e) {
        if (auto f = e.closed) f();
    });
}

void AdvertEventLink::failedToOpen(const std::string& error) const {
    // The text is captured by value, since the caller's string may be gone when the queue gets
    // here.
    send([error](AdvertEvents& e) {
        if (auto f = e.failedToOpen) f(error);
    });
}

void AdvertEventLink::clicked() const {
    send([](AdvertEvents& e) {
        if (auto f = e.clicked) f();
    });
}

void AdvertEventLink::impression() const {
    send([](AdvertEvents& e) {
        if (auto f = e.impression) f();
    });
}

void AdvertEventLink::paid(std::int64_t valueMicros, const std::string& currency) const {
    send([valueMicros, currency](AdvertEvents& e) {
        if (auto f = e.paid) f(valueMicros, currency);
    });
}

// This handler comes with the show call, not from AdvertEvents, so a copy travels in the closure.
// It still goes through send, so a cut link drops the reward too.
void AdvertEventLink::rewarded(const RewardedAdvert::Rewarded& rewarded, const AdvertReward& reward) const {
    if (!rewarded) return;
    send([rewarded, reward](AdvertEvents&) { rewarded(reward); });
}

// ---- One scripted advert ----------------------------------------------------------

void ScriptedAdvert::opening() {
    // Read before the count goes up, because showableNow needs a count of zero. A show that fails
    // is counted as well, so the advert cannot be tried again.
    const bool could = showableNow();
    ++shows_;
    if (!could || !failToOpenWith.empty()) {
        failToOpen(could ? failToOpenWith : "The advert cannot be shown now.");
        return;
    }
    onScreen_ = true;
    link_.opened();
    link_.impression();
}

void ScriptedAdvert::letGo() {
    destroyed_ = true;
    onScreen_ = false;
    // Also silences events already posted but not yet run.
    link_.cut();
}

void ScriptedAdvert::close() {
    onScreen_ = false;
    link_.closed();
}

void ScriptedAdvert::failToOpen(const std::string& error) {
    onScreen_ = false;
    link_.failedToOpen(error);
}

void ScriptedAdvert::click() { link_.clicked(); }
void ScriptedAdvert::impression() { link_.impression(); }
void ScriptedAdvert::pay(std::int64_t valueMicros, const std::string& currency) { link_.paid(valueMicros, currency); }

void ScriptedInterstitial::destroy() { letGo(); }

void ScriptedRewarded::destroy() {
    letGo();
    // Frees what the handler captured now, not when the last pointer to the advert goes.
    rewarded_ = nullptr;
}

void ScriptedRewarded::show(Rewarded rewarded) {
    // The same test as in opening, made first because opening uses up the one show. A refused
    // second show leaves the first one's handler in place.
    if (showableNow() && failToOpenWith.empty()) rewarded_ = std::move(rewarded);
    opening();
}

// Before a successful show and after destroy the handler is empty, and nothing is posted.
void ScriptedRewarded::reward(const std::string& type, double amount) { link_.rewarded(rewarded_, {type, amount}); }

// ---- The scripted layer -------------------------------------------------------------

void ScriptedAdverts::initialise(std::function<void()> done) {
    ++initialisations;
    queue_.post([done = std::move(done)] {
        if (done) done();
    });
}

void ScriptedAdverts::loadInterstitial(const std::string& unit, const std::string& keyword,
                                       Loaded<InterstitialAdvert> done) {
    interstitialRequests.push_back({unit, keyword});
    if (interstitialLoads == Answer::Hold)
        heldInterstitials_.push_back(std::move(done));
    else
        answerInterstitial(interstitialLoads == Answer::Fill, std::move(done));
}

void ScriptedAdverts::loadRewarded(const std::string& unit, Loaded<RewardedAdvert> done) {
    rewardedRequests.push_back({unit, ""});
    if (rewardedLoads == Answer::Hold)
        heldRewarded_.push_back(std::move(done));
    else
        answerRewarded(rewardedLoads == Answer::Fill, std::move(done));
}

void ScriptedAdverts::answerHeldLoads(bool fill) {
    std::vector<Loaded<InterstitialAdvert>> interstitials;
    std::vector<Loaded<RewardedAdvert>> rewardeds;
    // Emptied before answering, so a callback is answered once and a load held later waits for the
    // next call.
    interstitials.swap(heldInterstitials_);
    rewardeds.swap(heldRewarded_);
    for (auto& done : interstitials) answerInterstitial(fill, std::move(done));
    for (auto& done : rewardeds) answerRewarded(fill, std::move(done));
}

void ScriptedAdverts::answerInterstitial(bool fill, Loaded<InterstitialAdvert> done) {
    std::shared_ptr<ScriptedInterstitial> advert;
    if (fill) {
        // The number is shared by both kinds and a failed load takes none: an interstitial and
        // then a rewarded advert are 1 and 2.
        advert = std::make_shared<ScriptedInterstitial>(queue_, "scripted interstitial " + std::to_string(++served_));
        // Set at once, so the test can reach the advert before the game's callback has run.
        interstitial = advert;
    }
    queue_.post([advert, error = fill ? std::string() : loadError, done = std::move(done)] {
        if (done) done(advert, error);
    });
}

void ScriptedAdverts::answerRewarded(bool fill, Loaded<RewardedAdvert> done) {
    std::shared_ptr<ScriptedRewarded> advert;
    if (fill) {
        advert = std::make_shared<ScriptedRewarded>(queue_, "scripted rewarded " + std::to_string(++served_));
        rewarded = advert;
    }
    // The error text is copied here, so changing loadError later does not alter an answer already
    // posted.
    queue_.post([advert, error = fill ? std::string() : loadError, done = std::move(done)] {
        if (done) done(advert, error);
    });
}

}  // namespace services
