#pragma once
// NotificationsControl: the notification scheduler, on the object tagged
// "notifications" that comes with the front-end scene and lives for the
// whole run, so that it sees the game go into the background in a level too.
//
// Each time the game goes into the background it takes back every reminder
// it left before and leaves up to three new ones: when the energy is full
// again, the next morning at half past nine, and a long reminder 120 days on.
// The game's start takes them all back too. The reminders go through the
// platform's notification layer; the local time comes from the
// application's system clock, which tests set.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "platform/services/Notifications.h"

namespace Quillon {

using NotificationPermission = services::NotificationPermission;

class NotificationsControl : public engine::Behaviour {
public:
    // The platform permission the front end asks for while it is denied.
    static constexpr const char* kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

    // The one channel every reminder goes on.
    static constexpr const char* kChannelId = "channel_idsf101";
    static constexpr const char* kChannelName = "Default Channel";
    static constexpr const char* kChannelDescription = "Generic notifications";
    static constexpr int kChannelImportance = 4;          // high
    static constexpr int kChannelLockScreenVisibility = 0;  // private

    // The reminders: their slots (which name their "nid" keys), title and texts.
    static constexpr int kReminderSlot = 0;
    static constexpr int kMorningSlot = 1;
    static constexpr int kEnergySlot = 2;
    static constexpr const char* kTitle = "WHERE'S ZARBO?";
    static constexpr const char* kEnergyText = "You're energy is now full. Go and find some dogs.";
    static constexpr const char* kMorningText = "Good morning! Lost dogs are waiting to be found!";
    static constexpr const char* kReminderText =
        "Can you be the ultimate dog whisperer? Dogs are waiting to be found!";
    // 120 days.
    static constexpr std::int32_t kReminderMinutes = 172800;

    NotificationsControl() { wantsUpdate_ = false; }

    // The platform's notification layer, set by the scene builder. Without
    // one nothing is scheduled and the permission reads as allowed.
    std::shared_ptr<services::Notifications> layer;

    // The identifier of the last notification scheduled; -1 until then.
    std::int32_t identifier = -1;

    void awake() override;
    void start() override;
    void onApplicationPause(bool pause) override;

    // Registers the channel.
    void setupNotifications();
    // Records the slot's time under "nid" + slot and schedules one
    // notification `addMinutes` from now.
    void sendNotification(int saveSlot, std::int32_t addMinutes, const std::string& title, const std::string& message);

    NotificationPermission permissionStatus() const;
    // Asks the player for a platform permission; the answer comes later.
    void requestPermission(const std::string& name);
    // Takes every notification of the game away, scheduled or shown (the
    // player switched them off).
    void cancelAllNotifications();

private:
    // A second copy from a repeated front-end load: it leaves at the end of
    // its first frame and must not touch what the first copy scheduled.
    bool copy_ = false;
};

// The minutes from a local time of day to half past nine the next day.
std::int32_t minutesToNextMorning(int hour, int minute);
// The minutes until `energy` is full again, refilling one unit per 20 minutes.
std::int32_t minutesToFullEnergy(std::int32_t energy);

}  // namespace Quillon
