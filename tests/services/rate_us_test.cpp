// The rating prompt: when an offer shows it (300 seconds of network time
// between showings, never again once rated or refused), its three buttons,
// and the store page it opens through the engine's address opener.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "frontend/FrontEndControl.h"
#include "game/NetworkTime.h"
#include "services/RateUs.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"
#include "tests/support/TestSupport.h"

using namespace Quillon;

namespace {

// Larger than 2147483647, so a time cut to a signed 32-bit integer on its way into the stored
// entry would fail the comparisons below.
constexpr std::int64_t kNow = 3900000000;
constexpr const char* kStorePage = "https://zarbo.example/store";

// A component that keeps a network clock, as the front end does.
class ClockKeeper : public engine::Behaviour {
public:
    // The clock is built on the first call and then kept, so each later call returns the same
    // object and the time a test sets stays in it for the prompt to read.
    NetworkClock& networkClock() {
        if (!clock_) clock_ = std::make_unique<NetworkClock>(engine().log());
        return *clock_;
    }

private:
    std::unique_ptr<NetworkClock> clock_;
};

class RateUsTest : public testing::Test {
protected:
    void SetUp() override {
        e.log().addSink(log);
        ASSERT_TRUE(PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), &e.log()));
        // The app store takes https addresses only; the opener keeps them.
        e.application().setUrlOpener([this](const std::string& address) {
            if (address.rfind("https://", 0) != 0) return false;
            opened.push_back(address);
            return true;
        });
        rate.game = keeper;
        rate.storePageUrl = kStorePage;
        // Hidden before each test, so a popup found active later was shown by the code under test.
        popup.setActive(false);
    }
    void TearDown() override {
        // The store is static and outlives the fixture. The log it was given belongs to e, which
        // is destroyed after this call, so the pointer is replaced with null first.
        PlayerPrefs::configure(folder_, zarbotest::gameKeyText(), nullptr);
    }

    void setNetworkTime(std::int64_t t) { keeper.networkClock().setNetworkTime(t); }
    bool showing() const { return popup.activeInHierarchy(); }
    // The saved game as the file holds it.
    void reloadFromDevice() {
        // The table is emptied first, so a value read afterwards can have come only from the file
        // and not from memory.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::loadGameFromDevice();
    }

    // Members are initialised in the order written. The engine has to come first, because keeper,
    // popup and rate below refer to objects it creates.
    engine::Engine e;
    std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
    ClockKeeper& keeper = e.createObject("Front End Control").addComponent<ClockKeeper>();
    engine::SceneObject& popup = e.createObject("Rate Us Popup");
    RateUs& rate = popup.addComponent<RateUs>();
    std::vector<std::string> opened;

private:
    zarbotest::TempFolder temp_{"zarbo-rateus"};
    // Has to stay below temp_, whose path it takes when it is initialised.
    const std::string folder_ = temp_.path();
};

TEST_F(RateUsTest, AnOfferShowsThePromptOnlyWhenAllowed) {
    struct Case {
        const char* what;
        std::int64_t networkTime;
        std::optional<std::int64_t> rateust;  // absent: never shown
        std::optional<std::int32_t> complete;
        bool shown;
        const char* logged;
    };
    // In the row with network time 0 and an earlier showing, the elapsed time would come out as 0
    // - 3899996400, a negative number. The expected log line names the unknown time instead, so
    // the row tells that refusal from the one for a recent showing.
    const Case cases[] = {
        {"never shown", kNow, std::nullopt, std::nullopt, true, "prompt shown at network time 3900000000"},
        {"shown 299 s ago", kNow, kNow - 299, std::nullopt, false, "last shown 299 s ago"},
        {"shown 300 s ago", kNow, kNow - 300, std::nullopt, true, "prompt shown"},
        {"after later, an hour on", kNow, kNow - 3600, 0, true, "prompt shown"},
        {"network time unknown, never shown", 0, std::nullopt, std::nullopt, false, "network time unknown"},
        {"network time unknown, shown before", 0, kNow - 3600, std::nullopt, false, "network time unknown"},
        {"rated or refused for good", kNow, std::nullopt, 1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        // Absent values are left out of the store rather than written as 0, so a first offer
        // really runs without an entry.
        if (c.rateust) PlayerPrefs::SetLong(keys::rateust, *c.rateust);
        if (c.complete) PlayerPrefs::SetInt(keys::RateUsComplete, *c.complete);
        popup.setActive(false);
        log->clear();
        setNetworkTime(c.networkTime);

        rate.init();

        EXPECT_EQ(showing(), c.shown);
        // A showing stamps the current network time and a refused offer leaves the old stamp
        // alone. Where no stamp existed, GetLong gives 0, hence value_or(0).
        EXPECT_EQ(PlayerPrefs::GetLong(keys::rateust), c.shown ? c.networkTime : c.rateust.value_or(0));
        if (c.logged) {
            EXPECT_TRUE(log->contains(c.logged)) << "missing log line: " << c.logged;
        } else {
            // The refusal after an answer for good is silent. The log was cleared before
            // setNetworkTime, so this also demands that setting the clock logs nothing.
            EXPECT_TRUE(log->entries().empty());
        }
    }
}

TEST_F(RateUsTest, LaterAsksAgainAfterFiveMinutesNeverAndRateNeverAgain) {
    setNetworkTime(kNow);
    rate.init();
    ASSERT_TRUE(showing());

    rate.Pressed_Later();
    // GetInt also gives 0 for a missing entry, so this shows that the prompt is not marked as
    // finished, not that a 0 was written.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::RateUsComplete), 0);
    EXPECT_TRUE(showing()) << "the later button itself leaves the popup to the scene";
    popup.setActive(false);

    setNetworkTime(kNow + 299);
    rate.init();
    EXPECT_FALSE(showing()) << "offered twice within 300 s: shown once";
    setNetworkTime(kNow + 300);
    rate.init();
    EXPECT_TRUE(showing()) << "after later, the next offer 300 s on shows it";
    // The refused offer at 299 s must not have moved the stamp. Had it done so, this offer would
    // have come 1 s after it and stayed hidden.
    EXPECT_EQ(PlayerPrefs::GetLong(keys::rateust), kNow + 300);

    rate.Pressed_Never();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::RateUsComplete), 1);
    EXPECT_TRUE(showing());
    popup.setActive(false);
    // Far beyond the 300 s wait, so the elapsed time can't be what keeps the popup hidden, which
    // leaves the stored answer.
    setNetworkTime(kNow + 100000);
    rate.init();
    EXPECT_FALSE(showing()) << "after never, no offer shows it";
    EXPECT_TRUE(opened.empty());
}

TEST_F(RateUsTest, RateSavesOpensTheStorePageAndHides) {
    setNetworkTime(kNow);
    rate.init();
    ASSERT_TRUE(showing());

    rate.Pressed_RateUs();
    EXPECT_FALSE(showing());
    EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
    // The test itself calls no save, so what is read back here was written by the button.
    reloadFromDevice();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::RateUsComplete), 1) << "the rate button saves at once";
    EXPECT_EQ(PlayerPrefs::GetLong(keys::rateust), kNow) << "and the showing time with it";

    setNetworkTime(kNow + 100000);
    rate.init();
    EXPECT_FALSE(showing()) << "after rate, no offer shows it";
}

TEST_F(RateUsTest, AStorePageTheOpenerRefusesIsLoggedAndThePlayerStillCountsAsAsked) {
    for (const char* address : {"file:///etc/passwd", "http://zarbo.example/store", ""}) {
        SCOPED_TRACE(address);
        PlayerPrefs::DeleteAll();
        log->clear();
        rate.storePageUrl = address;
        // Shown directly rather than through init(), so the case depends on the button alone and
        // needs no network time.
        popup.setActive(true);

        rate.Pressed_RateUs();

        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(log->contains(engine::LogLevel::Warning, "could not open the store page"));
        EXPECT_FALSE(showing());
        EXPECT_EQ(PlayerPrefs::GetInt(keys::RateUsComplete), 1);
    }
}

TEST_F(RateUsTest, WithoutItsSourceOfNetworkTimeThePromptStaysHidden) {
    setNetworkTime(kNow);
    e.destroy(keeper.sceneObject());
    // After this step keeper refers to a destroyed component, so setNetworkTime, which goes
    // through it, must not be called again in this test.
    e.step(zarbotest::kFrame);
    ASSERT_FALSE(rate.game.connected());

    rate.init();
    EXPECT_FALSE(showing());
    EXPECT_TRUE(log->contains(engine::LogLevel::Warning, "no front end to read the network time from"));

    // This one never had its game link assigned, as opposed to the first, whose source went away.
    // Neither offer may leave a showing time behind.
    RateUs& unset = e.createObject("Another Popup").addComponent<RateUs>();
    unset.init();
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::rateust.text()));
}

TEST_F(RateUsTest, TheFrontEndControllerIsTheSourceOfNetworkTime) {
    FrontEndControl& fec = e.createObject("Game Front End").addComponent<FrontEndControl>();
    // The clock of keeper is never set in this test, so a stamp of kNow can only have come from
    // the controller linked here.
    rate.game = fec;
    fec.networkClock().setNetworkTime(kNow);

    rate.init();
    EXPECT_TRUE(showing());
    EXPECT_EQ(PlayerPrefs::GetLong(keys::rateust), kNow);
}

}  // namespace
