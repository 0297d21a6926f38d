/*
 * Shows the game's own adverts through the advert service's interface. A load is queued with a due
 * time, and a clock on a canvas that lives for the whole run answers it, either with an advert or
 * with the reason there is none. Showing an advert builds a full-screen panel, which then runs by
 * itself: it counts down, gives the reward, and reports its events through a follower of the
 * advert's link. The layer's state is owned by HouseAdverts alone; adverts, clock and waiting
 * loads hold weak pointers and check them, so the layer may go before they do. An advert can be
 * shown once, so each showing needs a load of its own.
 */
#include "content/HouseAdverts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "content/Icons.h"
#include "content/Pictures.h"
#include "content/ScreenShapeLayout.h"
#include "content/UiBuild.h"
#include "engine/core/Random.h"
#include "engine/ui/Ui.h"
#include "frontend/BackKey.h"
#include "game/SceneNames.h"

namespace Quillon::content {

using namespace engine;
namespace n = houseAdvertNames;

namespace {

// Above every canvas of the game, the store's and the purchase panel's too.
constexpr int kAdvertCanvasOrder = 100;
// The same adverts, filled and not, run after run.
constexpr std::uint64_t kFillSeed = 20231;
// The advert's content on a screen held upright.
constexpr float kUprightWidth = 1000.0f;

// What one house advert promotes.
struct Promotion {
    const char* title;
    const char* text;
    Color backdrop;
    enum class Picture { Areas, Stickers, Glasses } picture;
};

// Adverts take these in turn by their number, counted from 0: number 4 gets 4 % 3 = 1, the sticker
// book. An entry added here joins the round with no other change.
const std::vector<Promotion>& promotions() {
    static const std::vector<Promotion> all = {
        {"Six areas, thirty places",
         "Lost dogs hide from the City to the Town.\nSearch every street, yard and rooftop.", Color::rgb8(110, 190, 250),
         Promotion::Picture::Areas},
        {"Fill the sticker book",
         "Twelve stickers hide in every area.\nFinish a set of the book and it pays a reward.",
         Color::rgb8(255, 205, 40), Promotion::Picture::Stickers},
        {"A glass for every search",
         "Win a new magnifying glass with each area's stickers,\nor pick one in the store.",
         Color::rgb8(120, 196, 96), Promotion::Picture::Glasses},
    };
    return all;
}

// A stream writes 1.0 as "1" and 0.25 as "0.25", where std::to_string would add zeros up to six
// decimals.
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The picture row of a promotion, across the middle of its card.
void buildPicture(Engine& e, SceneObject& card, Promotion::Picture picture) {
    const float y = -40.0f;
    switch (picture) {
        case Promotion::Picture::Areas:
            for (int area = 0; area < names::kAreaCount; ++area) {
                // 2.5 is the middle of the indices 0 to 5, so the row is centred on the card: the
                // first picture stands at -575 and the last at 575. Another number of areas would
                // need another middle.
                const float x = (static_cast<float>(area) - 2.5f) * 230.0f;
                Image& p = panel(e, "House Advert Area " + std::to_string(area), card, {0.5f, 0.5f}, {x, y},
                                 {210.0f, 150.0f}, Color::white());
                p.setSprite(areaPicture(area));
                p.setLook(buttonLook(Color::white()));
                p.setRaycastTarget(false);
                Text& name = label(e, "House Advert Area Name " + std::to_string(area), card, names::areaName(area),
                                   kCaptionSize, {0.5f, 0.5f}, {x, y - 110.0f}, {220.0f, 50.0f});
                name.setBold(true);
                name.setColor(areaColour(area));
            }
            break;
        case Promotion::Picture::Stickers: {
            const Icon icons[] = {Icon::Paw, Icon::Hint, Icon::Coin, Icon::Glass, Icon::Energy, Icon::Paw};
            for (int i = 0; i < 6; ++i) {
                // Spaced like the areas' row, and so tied to six stickers: the loop, the icon list
                // and the 2.5 change together.
                const float x = (static_cast<float>(i) - 2.5f) * 230.0f;
                SceneObject& sticker =
                    badge(e, "House Advert Sticker " + std::to_string(i), card, "", kCaptionSize, {0.5f, 0.5f},
                          {x, y - 20.0f}, {190.0f, 190.0f}, i % 2 ? Color::white() : palette::edge, palette::ink);
                iconPicture(e, "House Advert Sticker Icon " + std::to_string(i), sticker, icons[i], {0.5f, 0.5f},
                            {0.0f, 0.0f}, 130.0f);
            }
            break;
        }
        case Promotion::Picture::Glasses:
            for (int area = 0; area < names::kAreaCount; ++area) {
                const float x = (static_cast<float>(area) - 2.5f) * 230.0f;
                SceneObject& rim = badge(e, "House Advert Glass " + std::to_string(area), card, "", kCaptionSize,
                                         {0.5f, 0.5f}, {x, y - 20.0f}, {190.0f, 190.0f}, areaColour(area),
                                         Color::white());
                // The lens of 150 centred on the badge of 190 leaves a ring 20 wide in the area's
                // colour, which is the glass's rim.
                badge(e, "House Advert Glass Lens " + std::to_string(area), rim, "", kCaptionSize, {0.5f, 0.5f},
                      {0.0f, 0.0f}, {150.0f, 150.0f}, Color::rgb8(205, 236, 255), palette::ink);
                iconPicture(e, "House Advert Glass Icon " + std::to_string(area), rim, Icon::Glass, {0.5f, 0.5f},
                            {0.0f, 0.0f}, 110.0f);
            }
            break;
    }
}

}  // namespace

// ---- The layer's state ----------------------------------------------------------------

struct HouseAdverts::State {
    explicit State(Engine& engine) : e(engine) {}

    // A plain reference, so the engine has to outlive the layer.
    Engine& e;
    double rewardAmount = 1.0;
    double fillRate = 1.0;
    // Seeded with a constant, so the same sequence of loads has the same outcomes in each run.
    Random random{kFillSeed};
    // Empty until the first load or showing asks advertCanvas for it.
    Ref<SceneObject> canvas;
    struct Load {
        // In seconds of the engine's unscaled time, the clock runDueLoads compares it with.
        double due;
        std::function<void(bool fill)> answer;
    };
    std::vector<Load> loads;
    // Adverts served so far: each one promotes the next thing.
    int served = 0;

    SceneObject& advertCanvas();
    void runDueLoads();
    // Decides whether a load gets an advert. The draw is made even when the rate makes it
    // pointless, so the random sequence moves on by one for each load whatever the rate. At a rate
    // of 0.5 a draw of 0.3 fills and 0.7 does not; at 0 no draw can be below the rate. A rate of 1
    // is tested by itself, so that it fills even on a draw of exactly 1.
    bool fills() {
        const float draw = random.value();
        return fillRate >= 1.0 || draw < fillRate;
    }
};

namespace {

// Runs the layer's loads when they are due; on the advert canvas, which
// lives for the whole run.
class HouseAdvertsClock : public Behaviour {
public:
    // Weak, because the canvas stays for the whole run and must not keep the layer alive after its
    // owner has let it go.
    std::weak_ptr<HouseAdverts::State> layer;
    void update() override {
        if (auto s = layer.lock()) s->runDueLoads();
    }
};

// One advert on the screen: its countdown, the close button, and for a
// rewarded advert the reward and the question when it is closed early.
class HouseAdvertPanel : public Behaviour {
public:
    bool rewarded = false;
    // Seconds left; counted in real time and held at 0 from below.
    float remaining = 0.0f;
    Ref<Text> countdown;
    Ref<SceneObject> countdownPill;
    Ref<SceneObject> closeButton;
    Ref<Text> rewardNote;
    // Set for a rewarded advert; an interstitial leaves it empty, so each use tests it first.
    Ref<SceneObject> earlyClose;
    // Sends the advert's events (a follower of the advert's link).
    std::optional<services::AdvertEventLink> link;
    services::RewardedAdvert::Rewarded onReward;
    services::AdvertReward reward;

    void update() override {
        // The back key works the advert as its buttons do: it answers the
        // early-close question with "keep watching", and closes the advert
        // when its close button shows.
        if (backKeyDown(engine().input())) {
            // The question is tested first because a rewarded advert's close button is active
            // while the question is up. The other way round, the back key would ask the question
            // again instead of answering it.
            if (earlyClose && earlyClose->activeInHierarchy())
                keepWatching();
            else if (closeButton && closeButton->activeInHierarchy())
                closePressed();
        }
        // The countdown stands still while the question is open, so the player cannot earn the
        // reward by leaving it there. It goes on from the same value after "keep watching".
        if (earned_ || (earlyClose && earlyClose->activeInHierarchy())) return;
        // Unscaled time keeps the advert running when the game's time is slowed or stopped.
        remaining = std::max(0.0f, remaining - engine().time().unscaledDeltaTime());
        // Rounded up, so 2.1 seconds left reads 3 and the last second reads 1 until it is over; 0
        // is not shown.
        const int seconds = static_cast<int>(std::ceil(remaining));
        if (remaining > 0.0f) {
            if (Text* t = countdown.get())
                t->setText((rewarded ? "Reward in " : "Close in ") + std::to_string(seconds));
            return;
        }
        // Marks the countdown as over for both kinds of advert, not just for a reward. The test
        // above returns from the next frame on, so the steps below run once and the reward is sent
        // once.
        earned_ = true;
        if (SceneObject* pill = countdownPill.get()) pill->setActive(false);
        if (SceneObject* b = closeButton.get()) b->setActive(true);
        if (rewarded) {
            if (Text* note = rewardNote.get()) note->setText("Reward earned! Close the advert to play on.");
            if (link) link->rewarded(onReward, reward);
        }
    }

    // What the close button and the back key do. A rewarded advert whose countdown still runs
    // opens the question and stays; in the other cases the advert closes.
    void closePressed() {
        if (rewarded && !earned_) {
            if (SceneObject* q = earlyClose.get()) q->setActive(true);
            return;
        }
        finish();
    }
    void keepWatching() {
        if (SceneObject* q = earlyClose.get()) q->setActive(false);
    }
    // Ends the advert without asking. The closed event goes out first, while the panel that holds
    // the link still exists. Reached from the question before the countdown has ended, it sends no
    // reward.
    void finish() {
        if (link) link->closed();
        engine().destroy(sceneObject());
    }

private:
    bool earned_ = false;
};

// What both kinds of house advert share.
class HouseAdvert {
public:
    // `events` belongs to the advert that derives from this class, and the link is tied to it
    // here.
    HouseAdvert(std::weak_ptr<HouseAdverts::State> layer, int number, services::AdvertEvents& events,
                MainThreadQueue& queue)
        : layer_(std::move(layer)), number_(number), link_(queue, events) {}

    // False for good after the first showing or after letGo; neither flag is ever set back.
    bool showable() const { return !shown_ && !destroyed_; }
    std::string response() const {
        // The text counts from 1 while the number counts from 0: advert number 3 reads "house
        // advert 4" and carries promotion 3 % 3 = 0, the first title.
        return "house advert " + std::to_string(number_ + 1) + ": \"" +
               promotions()[static_cast<std::size_t>(number_) % promotions().size()].title + "\"";
    }
    // Retires the advert, with its panel if that is on the screen. The engine is reached through
    // the layer, so once the layer is gone the panel is left alone.
    void letGo() {
        destroyed_ = true;
        link_.cut();
        if (SceneObject* p = panel_.get())
            if (auto layer = layer_.lock()) layer->e.destroy(*p);
    }
    void open(bool rewarded, services::RewardedAdvert::Rewarded onReward);

private:
    // Whoever holds an advert does not keep the layer alive through it; open and letGo both check
    // that the layer is still there.
    std::weak_ptr<HouseAdverts::State> layer_;
    int number_;
    services::AdvertEventLink link_;
    bool shown_ = false;
    bool destroyed_ = false;
    Ref<SceneObject> panel_;
};

// The order of the two bases matters. Bases are constructed in the order listed, so the service's
// `events` exist by the time HouseAdvert's constructor ties its link to them, and they are
// destroyed after the link.
class HouseInterstitial : public services::InterstitialAdvert, public HouseAdvert {
public:
    HouseInterstitial(std::weak_ptr<HouseAdverts::State> layer, int number, MainThreadQueue& queue)
        : HouseAdvert(std::move(layer), number, events, queue) {}
    bool canShow() const override { return showable(); }
    void destroy() override { letGo(); }
    std::string responseInfo() const override { return response(); }
    void show() override { open(false, nullptr); }
};

// The same order of bases, for the same reason. This kind passes on the caller's reward function,
// where the interstitial gives none.
class HouseRewarded : public services::RewardedAdvert, public HouseAdvert {
public:
    HouseRewarded(std::weak_ptr<HouseAdverts::State> layer, int number, MainThreadQueue& queue)
        : HouseAdvert(std::move(layer), number, events, queue) {}
    bool canShow() const override { return showable(); }
    void destroy() override { letGo(); }
    std::string responseInfo() const override { return response(); }
    void show(Rewarded rewarded) override { open(true, std::move(rewarded)); }
};

// Builds the advert's panel on the advert canvas and hands over to it: from here the countdown,
// the buttons and the later events are the panel's work. A showing that cannot happen is reported
// as an event and builds nothing.
void HouseAdvert::open(bool rewarded, services::RewardedAdvert::Rewarded onReward) {
    auto layer = layer_.lock();
    if (!showable() || !layer) {
        // An advert both shown and destroyed is reported as destroyed, since that is tested first.
        link_.failedToOpen(destroyed_ ? "The advert was destroyed." : !layer ? "The advert layer is gone."
                                                                             : "The advert was shown already.");
        return;
    }
    // Set before anything is built, so a second call is turned away even while this panel is still
    // up.
    shown_ = true;
    Engine& e = layer->e;
    const Promotion& promo = promotions()[static_cast<std::size_t>(number_) % promotions().size()];
    SceneObject& canvas = layer->advertCanvas();

    Image& backdrop = filler(e, n::kPanel, canvas).addComponent<Image>();
    backdrop.setColor(promo.backdrop);
    SceneObject& root = backdrop.sceneObject();
    HouseAdvertPanel& p = root.addComponent<HouseAdvertPanel>();
    p.rewarded = rewarded;
    p.remaining = rewarded ? kHouseRewardedSeconds : kHouseInterstitialSeconds;
    // The panel has its own follower because it sends the reward and closed events later, long
    // after this call has returned.
    p.link = link_.follower();
    p.onReward = std::move(onReward);
    // The amount is read from the layer when the advert is shown, not when it was loaded.
    p.reward = {kHouseRewardType, layer->rewardAmount};
    panel_ = root;

    // The content sits in one block, which narrows on a screen held upright.
    SceneObject& content = element(e, "House Advert Content", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {1800.0f, 1040.0f});
    if (auto* shape = canvas.getComponent<ScreenShapeLayout>())
        shape->uprightFitWidth(*content.getComponent<RectTransform>(), kUprightWidth);

    badge(e, "House Advert Badge", content, "AD", kCaptionSize, {0.0f, 1.0f}, {80.0f, -60.0f}, {120.0f, 64.0f},
          palette::ink, Color::white());
    SceneObject& pill = badge(e, "House Advert Countdown Pill", content, "", kCaptionSize, {1.0f, 1.0f},
                              {-190.0f, -70.0f}, {340.0f, 84.0f}, palette::panel, palette::ink);
    // The badge is made with an empty text, and the Text inside it is taken over for the
    // countdown. Its new name is the one scripts can look for.
    Text& count = *pill.getComponentInChildren<Text>();
    count.sceneObject().setName(n::kCountdown);
    // Written here in the same words as the panel's update, so that the pill does not appear empty
    // before the first update.
    count.setText((rewarded ? "Reward in " : "Close in ") +
                  std::to_string(static_cast<int>(std::ceil(p.remaining))));
    p.countdown = count;
    p.countdownPill = pill;

    Image& card = panel(e, "House Advert Card", content, {0.5f, 0.5f}, {0.0f, -40.0f}, {1600.0f, 780.0f},
                        palette::panel);
    title(e, n::kTitle, card.sceneObject(), promo.title, {0.5f, 1.0f}, {0.0f, -90.0f}, {1500.0f, 110.0f});
    body(e, "House Advert Text", card.sceneObject(), promo.text, {0.5f, 1.0f}, {0.0f, -215.0f}, {1500.0f, 120.0f});
    buildPicture(e, card.sceneObject(), promo.picture);
    Text& note = label(e, n::kRewardNote, card.sceneObject(),
                       rewarded ? "Watch to the end for your reward." : "Where's Zarbo? Lost dogs need you.",
                       kBodySize, {0.5f, 0.0f}, {0.0f, 80.0f}, {1500.0f, 70.0f});
    note.setBold(true);
    note.setColor(rewarded ? palette::ink : palette::quietInk);
    p.rewardNote = note;

    // The buttons hold a Ref and ask it on each press, so a press that comes after the panel has
    // gone does nothing.
    const Ref<HouseAdvertPanel> self(p);
    Button& close = iconButton(e, n::kCloseButton, content, Icon::Close, {1.0f, 1.0f}, {-90.0f, -70.0f}, 128.0f,
                               [self] {
                                   if (HouseAdvertPanel* q = self.get()) q->closePressed();
                               });
    // The interstitial's close button comes when its countdown ends; the
    // rewarded advert's countdown pill steps aside for it.
    close.sceneObject().setActive(rewarded);
    // At -190 the pill, 340 wide, would reach from -360 to -20 and lie under the button, which
    // covers -154 to -26. At -380 it ends at -210, clear of it.
    if (rewarded) pill.getComponent<RectTransform>()->setAnchoredPosition({-380.0f, -70.0f});
    p.closeButton = close.sceneObject();

    if (rewarded) {
        SceneObject& question = popup(e, n::kEarlyClose, root, {1300.0f, 560.0f});
        // popup hands back the card on which the question is written; its parent is the whole
        // popup, and that is what must be shown and hidden.
        SceneObject& asking = question.transform().parent()->sceneObject();
        heading(e, "House Advert Early Close Title", question, "Close the advert?", {0.5f, 1.0f}, {0.0f, -80.0f},
                {1000.0f, 90.0f});
        body(e, "House Advert Early Close Text", question,
             "The reward comes at the end of the advert.\nClose now and you get no reward.", {0.5f, 0.5f},
             {0.0f, 20.0f}, {1000.0f, 160.0f});
        button(e, n::kKeepWatchingButton, question, "KEEP WATCHING", {0.5f, 0.0f}, {-230.0f, 100.0f},
               {640.0f, 128.0f}, palette::accept, [self] {
                   if (HouseAdvertPanel* q = self.get()) q->keepWatching();
               });
        // Calls finish directly, because closePressed would open the question again.
        button(e, n::kCloseAnywayButton, question, "CLOSE", {0.5f, 0.0f}, {350.0f, 100.0f}, {360.0f, 128.0f},
               palette::quiet, [self] {
                   if (HouseAdvertPanel* q = self.get()) q->finish();
               });
        // Hidden once its parts are in place; closePressed shows it. Left active, it would stop
        // the countdown from the first frame.
        asking.setActive(false);
        p.earlyClose = asking;
    }

    // Sent last, when the panel is complete, with the opening before the impression.
    link_.opened();
    link_.impression();
}

}  // namespace

SceneObject& HouseAdverts::State::advertCanvas() {
    // Makes the canvas on first use and hands back the same one afterwards. If it has been
    // destroyed meanwhile, the Ref is empty and a new one is made.
    if (SceneObject* c = canvas.get()) return *c;
    SceneObject& c = makeCanvas(e, n::kCanvas, kAdvertCanvasOrder);
    c.addComponent<ScreenShapeLayout>();
    // Keeps the canvas, and with it the clock and any open advert, through a change of scene; a
    // load asked for in one scene can be answered in the next.
    c.dontDestroyOnLoad();
    canvas = c;
    return c;
}

void HouseAdverts::State::runDueLoads() {
    const double now = e.time().unscaledTime();
    std::vector<Load> due;
    // Loads still waiting move to the front and due ones to the back, each group in the order it
    // was asked for. At time 6, loads due at 5, 7 and 6 leave 7 in the list and answer 5, then 6.
    auto split = std::stable_partition(loads.begin(), loads.end(), [now](const Load& l) { return l.due > now; });
    std::move(split, loads.end(), std::back_inserter(due));
    // The due loads leave the list before any is answered. An answer may ask for another load at
    // once, which adds to this list and would upset a loop running over it.
    loads.erase(split, loads.end());
    for (Load& l : due) l.answer(fills());
}

// ---- The layer --------------------------------------------------------------------------

HouseAdverts::HouseAdverts(Engine& e, const AdvertSettings& settings) : state_(std::make_shared<State>(e)) {
    state_->rewardAmount = settings.rewardAmount;
    double fill = settings.fillRate;
    // Written as "not within" so that a rate that is not a number is caught too, since each
    // comparison with it is false; it becomes 0. A rate of 1.5 becomes 1 and -0.2 becomes 0.
    if (!(fill >= 0.0 && fill <= 1.0)) {
        const double held = fill > 1.0 ? 1.0 : 0.0;
        e.log().warning("House adverts: a fill rate of " + numberText(fill) + " is not between 0 and 1; " +
                        numberText(held) + " is used");
        fill = held;
    }
    state_->fillRate = fill;
}

// Dropping the state also drops the loads still waiting, without an answer. The clock stays on its
// canvas and finds nothing to run.
HouseAdverts::~HouseAdverts() = default;

// Nothing has to be set up, but `done` still goes through the main thread's queue, so it is not
// called from inside this call. An empty function is accepted.
void HouseAdverts::initialise(std::function<void()> done) {
    state_->e.mainThreadQueue().post([done = std::move(done)] {
        if (done) done();
    });
}

namespace {

// The shared part of both kinds of load: `Advert` is the class to make and `kind` the words for
// the no-fill message. The caller has its answer later, from the clock's update.
template <class Advert, class Done>
void loadAfterDelay(const std::shared_ptr<HouseAdverts::State>& state, const char* kind, Done done) {
    SceneObject& canvas = state->advertCanvas();
    // One clock serves all loads, so it is added when the canvas has none: on the first load, or
    // after the canvas had to be made anew.
    if (!canvas.getComponent<HouseAdvertsClock>()) canvas.addComponent<HouseAdvertsClock>().layer = state;
    std::weak_ptr<HouseAdverts::State> weak = state;
    state->loads.push_back({state->e.time().unscaledTime() + kHouseAdvertLoadSeconds,
                            [weak, kind, done = std::move(done)](bool fill) {
                                auto s = weak.lock();
                                if (!s) return;
                                if (!fill) {
                                    // A failed load gives a null advert and the reason. It leaves
                                    // `served` as it was, so no promotion loses its turn.
                                    done(nullptr, std::string("No fill: no house ") + kind + " to show right now.");
                                    return;
                                }
                                // The advert takes the current number and the count moves on, for
                                // interstitials and rewarded adverts together. An empty text goes
                                // with success.
                                done(std::make_shared<Advert>(weak, s->served++, s->e.mainThreadQueue()), "");
                            }});
}

}  // namespace

// The two texts passed in are not used; the turn decides which promotion is shown.
void HouseAdverts::loadInterstitial(const std::string&, const std::string&,
                                    Loaded<services::InterstitialAdvert> done) {
    loadAfterDelay<HouseInterstitial>(state_, "interstitial", std::move(done));
}

// Shares the queue, the fill rate and the running number with the interstitials, so a load of
// either kind moves the other on to the next promotion.
void HouseAdverts::loadRewarded(const std::string&, Loaded<services::RewardedAdvert> done) {
    loadAfterDelay<HouseRewarded>(state_, "rewarded advert", std::move(done));
}

// ---- The no-advert popup ----------------------------------------------------------------

SceneObject& buildNoAdsAvailablePopup(Engine& e, SceneObject& storeCanvas) {
    return messagePopup(e, names::kNoAdsAvailableName, storeCanvas, "No advert right now",
                        "There is no advert to watch at the moment.\nPlease try again a little later.");
}

}  // namespace Quillon::content
