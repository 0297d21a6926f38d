#pragma once
// The platform's advertising layer: full-screen adverts of two kinds, the
// interstitial the game shows when the player leaves a level, and the
// rewarded advert that pays the player for watching it to the end. The game
// starts the layer, loads one advert of each kind for its ad unit and shows
// it when the moment comes; everything the layer tells the game (a load
// done or failed, the advert opened, closed or failed to open, the reward)
// reaches it on the main thread, through the engine's main-thread queue,
// whatever thread the layer works on.
//
// The desktop's local layer serves the game's own house adverts
// (content/HouseAdverts.h); tests use ScriptedAdverts below.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class MainThreadQueue;
}

namespace services {

// What a rewarded advert pays: the kind the advert unit names ("coins") and
// how much of it.
struct AdvertReward {
    std::string type;
    double amount = 0.0;
};

// What a loaded advert tells the game once it is asked to show. The game
// sets the handlers it wants right after the load; unset ones are skipped.
struct AdvertEvents {
    // Money earned by the showing: in millionths of the currency, and the
    // currency's code.
    std::function<void(std::int64_t valueMicros, const std::string& currency)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const std::string& error)> failedToOpen;
};

// One loaded advert. It shows at most once; `destroy` lets it go, and a
// destroyed advert tells the game nothing more.
class Advert {
public:
    virtual ~Advert() = default;
    // Loaded, not shown yet and not destroyed.
    virtual bool canShow() const = 0;
    virtual void destroy() = 0;
    // What the advert service said about the advert (for the log).
    virtual std::string responseInfo() const = 0;

    AdvertEvents events;
};

class InterstitialAdvert : public Advert {
public:
    virtual void show() = 0;
};

class RewardedAdvert : public Advert {
public:
    using Rewarded = std::function<void(const AdvertReward&)>;
    // `rewarded` runs once the player has watched to the end (before the
    // closed event); never for an advert closed early.
    virtual void show(Rewarded rewarded) = 0;
};

class Adverts {
public:
    // Exactly one of the two is set: the advert, or the error text.
    template <class A>
    using Loaded = std::function<void(std::shared_ptr<A> advert, const std::string& error)>;

    virtual ~Adverts() = default;
    // Starts the layer; `done` runs once it is ready.
    virtual void initialise(std::function<void()> done) = 0;
    // Loads an interstitial of ad unit `unit` for a request with `keyword`.
    virtual void loadInterstitial(const std::string& unit, const std::string& keyword,
                                  Loaded<InterstitialAdvert> done) = 0;
    // Loads a rewarded advert of ad unit `unit` for a plain request.
    virtual void loadRewarded(const std::string& unit, Loaded<RewardedAdvert> done) = 0;
};

// Hands a loaded advert's events to the game on the main-thread queue.
// The advert keeps the link; once the link is cut (the advert destroyed) or
// gone with its advert, nothing more reaches the game, not even what is on
// the queue already. Each handler is copied before it runs, so a handler
// may let its own advert go.
class AdvertEventLink {
public:
    AdvertEventLink(engine::MainThreadQueue& queue, AdvertEvents& events);

    void opened() const;
    void closed() const;
    void failedToOpen(const std::string& error) const;
    void clicked() const;
    void impression() const;
    void paid(std::int64_t valueMicros, const std::string& currency) const;
    void rewarded(const RewardedAdvert::Rewarded& rewarded, const AdvertReward& reward) const;

    // Nothing more is sent.
    void cut() { token_.reset(); }
    // A link for the advert's own parts (a panel, a button): it sends for
    // as long as this one lasts, and keeps nothing alive.
    AdvertEventLink follower() const;

private:
    void send(std::function<void(AdvertEvents&)> fire) const;

    engine::MainThreadQueue* queue_;
    AdvertEvents* events_;
    std::shared_ptr<char> token_;
    std::weak_ptr<char> alive_;
};

// ---- Scripted adverts, for tests -----------------------------------------------

class ScriptedAdverts;

// An advert the test drives: it opens when the game shows it (or fails to,
// when the test said so), and closes, pays, is clicked or earns money when
// the test says. Each event reaches the game on the main-thread queue.
class ScriptedAdvert {
public:
    // canShow is true while it is loaded, unshown, not destroyed and this
    // is true.
    bool showable = true;
    // The next show fails to open with this error instead (when not empty).
    std::string failToOpenWith;

    bool shown() const { return shows_ > 0; }
    bool destroyed() const { return destroyed_; }
    bool onScreen() const { return onScreen_; }

    void close();
    void failToOpen(const std::string& error);
    void click();
    void impression();
    void pay(std::int64_t valueMicros, const std::string& currency);

protected:
    ScriptedAdvert(engine::MainThreadQueue& queue, std::string response, AdvertEvents& events)
        : link_(queue, events), response_(std::move(response)) {}
    bool showableNow() const { return showable && shows_ == 0 && !destroyed_; }
    void opening();
    void letGo();

    AdvertEventLink link_;
    std::string response_;
    int shows_ = 0;
    bool destroyed_ = false;
    bool onScreen_ = false;
};

class ScriptedInterstitial : public InterstitialAdvert, public ScriptedAdvert {
public:
    ScriptedInterstitial(engine::MainThreadQueue& queue, std::string response)
        : ScriptedAdvert(queue, std::move(response), events) {}
    bool canShow() const override { return showableNow(); }
    void destroy() override;
    std::string responseInfo() const override { return response_; }
    void show() override { opening(); }
};

class ScriptedRewarded : public RewardedAdvert, public ScriptedAdvert {
public:
    ScriptedRewarded(engine::MainThreadQueue& queue, std::string response)
        : ScriptedAdvert(queue, std::move(response), events) {}
    bool canShow() const override { return showableNow(); }
    void destroy() override;
    std::string responseInfo() const override { return response_; }
    void show(Rewarded rewarded) override;
    // The player watched to the end: the reward reaches the game.
    void reward(const std::string& type, double amount);

private:
    Rewarded rewarded_;
};

class ScriptedAdverts : public Adverts {
public:
    // How a load is answered: kept waiting until the test answers it, or at
    // once (on the queue) with an advert or with `loadError`.
    enum class Answer { Hold, Fill, Fail };

    explicit ScriptedAdverts(engine::MainThreadQueue& queue) : queue_(queue) {}

    Answer interstitialLoads = Answer::Hold;
    Answer rewardedLoads = Answer::Hold;
    std::string loadError = "No fill.";

    void initialise(std::function<void()> done) override;
    void loadInterstitial(const std::string& unit, const std::string& keyword,
                          Loaded<InterstitialAdvert> done) override;
    void loadRewarded(const std::string& unit, Loaded<RewardedAdvert> done) override;

    // Answers every load still waiting.
    void answerHeldLoads(bool fill);

    // What the game asked for, in order.
    struct Request {
        std::string unit;
        std::string keyword;  // empty for a rewarded advert's plain request
    };
    int initialisations = 0;
    std::vector<Request> interstitialRequests;
    std::vector<Request> rewardedRequests;

    // The last advert of each kind handed to the game, or null.
    std::shared_ptr<ScriptedInterstitial> interstitial;
    std::shared_ptr<ScriptedRewarded> rewarded;

private:
    void answerInterstitial(bool fill, Loaded<InterstitialAdvert> done);
    void answerRewarded(bool fill, Loaded<RewardedAdvert> done);

    engine::MainThreadQueue& queue_;
    std::vector<Loaded<InterstitialAdvert>> heldInterstitials_;
    std::vector<Loaded<RewardedAdvert>> heldRewarded_;
    int served_ = 0;
};

}  // namespace services
