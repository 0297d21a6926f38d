// The reminders the game leaves with the device: the real front end played
// headless with a scripted notification layer and a machine clock of the
// test's own, going into the background and back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SystemClock.h"
#include "platform/services/Notifications.h"
#include "services/NotificationsControl.h"
#include "tests/scenario/FrontEndScenario.h"

namespace {

using Quillon::NotificationsControl;
using Quillon::PlayerPrefs;
namespace keys = Quillon::keys;
namespace names = Quillon::names;
using services::NotificationPermission;
using services::ScriptedNotifications;

// 2027-03-10 00:00 UTC, a Wednesday.
constexpr std::int64_t kMidnightUtc = 1804636800;
// Seconds from the year 1 to 1970, as the "nid" keys count.
constexpr std::int64_t kYearOneTo1970 = 62135596800;

class NotificationsScenario : public scenario::FrontEndScenario {
protected:
    void SetUp() override {
        FrontEndScenario::SetUp();
        config.notifications = layer;
        runner.engine().application().setSystemClock(clock);
    }

    // The machine's local time of day; `utcOffset` is its time zone.
    void localTime(int hour, int minute, std::int32_t utcOffset = 0) {
        clock->setUtcOffset(utcOffset);
        clock->set(kMidnightUtc + hour * 3600 + minute * 60 - utcOffset);
    }

    void pause() { runner.engine().sendApplicationPause(true); }
    void resume() { runner.engine().sendApplicationPause(false); }

    // The slots of the notifications pending now, in the order scheduled.
    std::vector<int> pendingTexts() {
        std::vector<int> slots;
        for (const auto& s : layer->scheduled) slots.push_back(slotOf(s.request.text));
        return slots;
    }
    // The texts, word for word.
    static int slotOf(const std::string& text) {
        if (text == "You're energy is now full. Go and find some dogs.") return 2;
        if (text == "Good morning! Lost dogs are waiting to be found!") return 1;
        if (text == "Can you be the ultimate dog whisperer? Dogs are waiting to be found!") return 0;
        return -1;
    }

    std::shared_ptr<ScriptedNotifications> layer = std::make_shared<ScriptedNotifications>();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(kMidnightUtc);
};

TEST_F(NotificationsScenario, StartCancelsWhatAnEarlierRunLeftAndRegistersTheChannel) {
    layer->schedule({"channel_idsf101", "WHERE'S ZARBO?", "left by the last run", 1});
    savedGame();
    startFrontEnd();
    EXPECT_TRUE(layer->scheduled.empty());
    EXPECT_EQ(layer->cancels, 1);
    EXPECT_TRUE(log->contains("SET UP NOTIFICATIONS!"));
    ASSERT_EQ(layer->channels.size(), 1u);
    const services::NotificationChannel& c = layer->channels[0];
    EXPECT_EQ(c.id, "channel_idsf101");
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, 4);
    EXPECT_EQ(c.lockScreenVisibility, 0);
    EXPECT_FALSE(c.bypassDoNotDisturb || c.badge || c.lights || c.vibration);

    // The front end again (back from a level): its copy of the scheduler
    // leaves, and neither cancels nor registers anything.
    localTime(14, 10);
    pause();
    ASSERT_EQ(layer->scheduled.size(), 2u);  // the energy is full
    resume();
    ASSERT_TRUE(runner.loadScene(names::kFrontEndBuildIndex));
    frames(2);
    EXPECT_EQ(runner.engine().findAllWithTag(names::kNotificationsTag).size(), 1u);
    EXPECT_EQ(layer->scheduled.size(), 2u);
    EXPECT_EQ(layer->channels.size(), 1u);
    EXPECT_EQ(log->count("SET UP NOTIFICATIONS!"), 1u);
}

TEST_F(NotificationsScenario, EachPauseLeavesTheRemindersForTheEnergyAndTheLocalTime) {
    struct Case {
        int energy, hour, minute;
        std::int32_t utcOffset;
        std::vector<int> slots;     // in the order scheduled
        std::vector<int> minutes;   // from now, per slot above
    };
    const std::vector<Case> cases = {
        {0, 14, 10, 0, {2, 1, 0}, {200, 1160, 172800}},
        {9, 23, 59, 0, {2, 1, 0}, {20, 571, 172800}},
        {10, 0, 1, 0, {1, 0}, {2009, 172800}},
        {7, 8, 0, 0, {2, 1, 0}, {60, 1530, 172800}},
        // The clock's own time zone decides the hour: 23:59 local is 22:59 UTC.
        {12, 23, 59, 3600, {1, 0}, {571, 172800}},
        {-2, 0, 0, -5 * 3600, {2, 1, 0}, {240, 2010, 172800}},
    };
    savedGame();
    startFrontEnd();
    for (const Case& c : cases) {
        SCOPED_TRACE("energy " + std::to_string(c.energy) + " at " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute) + " offset " + std::to_string(c.utcOffset));
        PlayerPrefs::SetInt(keys::energy, c.energy);
        localTime(c.hour, c.minute, c.utcOffset);
        const std::int64_t now = clock->unixSeconds();
        pause();
        EXPECT_EQ(pendingTexts(), c.slots);
        ASSERT_EQ(layer->scheduled.size(), c.minutes.size());
        for (std::size_t i = 0; i < c.minutes.size(); ++i) {
            const services::NotificationRequest& r = layer->scheduled[i].request;
            EXPECT_EQ(r.fireTime - now, c.minutes[i] * 60) << "slot " << c.slots[i];
            EXPECT_EQ(r.title, "WHERE'S ZARBO?");
            EXPECT_EQ(r.channel, "channel_idsf101");
            if (c.slots[i] == NotificationsControl::kMorningSlot) {
                // Half past nine on the clock of the player's next day.
                const std::int64_t local = r.fireTime + c.utcOffset;
                EXPECT_EQ(local % 86400, 9 * 3600 + 30 * 60);
                EXPECT_EQ(local / 86400 - (now + c.utcOffset) / 86400, 1);
            }
        }
        auto* n = runner.engine().findObjectOfType<NotificationsControl>();
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->identifier, layer->scheduled.back().id);
        resume();
    }
    EXPECT_EQ(log->count("PAUSED!"), cases.size());
    EXPECT_EQ(log->count("SCHEDULE NOTIFICATIONS!"), cases.size());
    // Every pause took back what the one before left.
    EXPECT_EQ(layer->cancels, 1 + static_cast<int>(cases.size()));
}

// A clock whose summer time ends at 03:00 local tonight (02:00 UTC): an hour
// ahead of UTC before, on UTC after.
class SummerTimeEndsTonight : public engine::ManualClock {
public:
    using ManualClock::ManualClock;
    std::int32_t utcOffsetSeconds(std::int64_t unixSeconds) const override {
        return unixSeconds < kMidnightUtc + 86400 + 2 * 3600 ? 3600 : 0;
    }
};

TEST_F(NotificationsScenario, TheMorningReminderKeepsHalfPastNineWhenTheClockGoesBack) {
    auto summer = std::make_shared<SummerTimeEndsTonight>(kMidnightUtc + 20 * 3600);  // 21:00 local
    runner.engine().application().setSystemClock(summer);
    savedGame();
    startFrontEnd();
    pause();
    ASSERT_EQ(pendingTexts(), (std::vector<int>{1, 0}));
    // 09:30 on the next day's clock, which reads UTC by then.
    EXPECT_EQ(layer->scheduled[0].request.fireTime, kMidnightUtc + 86400 + 9 * 3600 + 30 * 60);
}

TEST_F(NotificationsScenario, PauseResumePauseReplacesTheRemindersAndRewritesTheirKeys) {
    savedGame([] { PlayerPrefs::SetInt(keys::energy, 4); });
    startFrontEnd();
    localTime(14, 10);
    pause();
    const std::int64_t first = clock->unixSeconds() + kYearOneTo1970;
    for (int slot : {0, 1, 2}) EXPECT_EQ(PlayerPrefs::GetLong(keys::nid(slot)), first) << slot;
    const std::vector<services::ScriptedNotifications::Scheduled> before = layer->scheduled;
    resume();
    // Nothing changes on the way back in.
    EXPECT_EQ(layer->scheduled.size(), 3u);
    frames(10);
    clock->advance(3600);
    pause();
    ASSERT_EQ(layer->scheduled.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(layer->scheduled[i].id, before[i].id);
        EXPECT_EQ(layer->scheduled[i].request.fireTime, before[i].request.fireTime + 3600 -
                                                            (i == 1 ? 60 * 60 : 0));
    }
    for (int slot : {0, 1, 2}) EXPECT_EQ(PlayerPrefs::GetLong(keys::nid(slot)), first + 3600) << slot;
}

TEST_F(NotificationsScenario, SwitchedOffAPauseOnlyCancels) {
    savedGame([] { PlayerPrefs::SetBool(keys::notificationson, false); });
    startFrontEnd();
    pause();
    EXPECT_TRUE(layer->everScheduled.empty());
    EXPECT_EQ(layer->cancels, 2);
    EXPECT_TRUE(log->contains("PAUSED!"));
    EXPECT_FALSE(log->contains("SCHEDULE NOTIFICATIONS!"));
    EXPECT_EQ(PlayerPrefs::GetLong(keys::nid(0)), 0);

    // Switched on in the settings: the next pause leaves them again; off
    // again, everything goes at once.
    resume();
    press(scenario::ui::kSettingsButton);
    press(scenario::ui::kNotificationsToggle);
    pause();
    EXPECT_EQ(layer->scheduled.size(), 2u);  // full energy: no energy reminder
    resume();
    press(scenario::ui::kNotificationsToggle);
    EXPECT_TRUE(layer->scheduled.empty());
}

TEST_F(NotificationsScenario, TheSchedulerHearsThePauseInALevel) {
    savedGame([] {
        PlayerPrefs::SetBool(keys::Tut1Complete, true);
        PlayerPrefs::SetBool(keys::Tut2Complete, true);
        PlayerPrefs::SetBool(keys::Tut3Complete, true);
        PlayerPrefs::SetInt(keys::levelreached, 4);
        PlayerPrefs::SetInt(keys::levelnumber, 4);
        PlayerPrefs::SetInt(keys::energy, 5);
        PlayerPrefs::saveGameOnDevice();
    });
    startFrontEnd();
    ASSERT_TRUE(runner.loadScene(names::kFrontEndBuildIndex + 5));
    frames(3);
    ASSERT_EQ(activeScene(), 5);
    localTime(8, 0);
    pause();
    EXPECT_EQ(pendingTexts(), (std::vector<int>{2, 1, 0}));
}

TEST_F(NotificationsScenario, TheFrontEndAsksForThePermissionWhileItIsDenied) {
    struct Case {
        NotificationPermission status;
        bool asked;
        std::optional<NotificationPermission> answer;  // the player's, when asked
        bool stillOn;
    };
    const std::vector<Case> cases = {
        {NotificationPermission::Allowed, false, std::nullopt, true},
        {NotificationPermission::Denied, true, NotificationPermission::Denied, false},
        {NotificationPermission::Denied, true, NotificationPermission::Allowed, true},
        {NotificationPermission::DeniedForGood, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        killAndRestart();
        layer = std::make_shared<ScriptedNotifications>();
        layer->status = c.status;
        config.notifications = layer;
        runner.engine().application().setSystemClock(clock);
        savedGame();
        startFrontEnd();
        frames(2);
        EXPECT_EQ(layer->requests, c.asked ? std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"}
                                           : std::vector<std::string>{});
        if (c.answer) {
            // The answer is read when the front end next asks for the time:
            // after the game was in the background, once the last ask is
            // five seconds old. The first ask must have come back first, or
            // its answer would stand for the next one.
            ASSERT_TRUE(waitForNetworkTime());
            layer->answer(*c.answer);
            pause();
            resume();
            frames(6 * 64);
        }
        EXPECT_EQ(PlayerPrefs::GetBool(keys::notificationson), c.stillOn);
        layer->everScheduled.clear();
        pause();
        EXPECT_EQ(layer->everScheduled.empty(), !c.stillOn);
        resume();
    }
}

}  // namespace
