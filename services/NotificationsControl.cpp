#include "services/NotificationsControl.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/Energy.h"
#include "game/SceneNames.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

// Seconds from 0001-01-01 00:00 to 1970-01-01 00:00, both UTC: the "nid"
// keys count from the year 1, as the phone's own clock ticks do.
constexpr std::int64_t kSecondsFromYearOneTo1970 = 62135596800;

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

std::int32_t minutesToNextMorning(int hour, int minute) { return (24 - hour) * 60 + 570 - minute; }

std::int32_t minutesToFullEnergy(std::int32_t energy) {
    return static_cast<std::int32_t>((energy::kFull - energy) * (energy::kSecondsPerPoint / 60));
}

void NotificationsControl::awake() {
    if (engine().findAllWithTag(names::kNotificationsTag).size() > 1) {
        copy_ = true;
        engine().destroy(sceneObject());
    }
    sceneObject().dontDestroyOnLoad();
}

void NotificationsControl::start() {
    if (copy_) return;
    // Whatever an earlier run left with the device is of no use now.
    if (layer) layer->cancelAll();
    setupNotifications();
}

void NotificationsControl::setupNotifications() {
    engine().log().log("SET UP NOTIFICATIONS!");
    if (!layer) {
        engine().log().warning("Notifications: no notification layer; no reminder will be left");
        return;
    }
    services::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = kChannelName;
    channel.description = kChannelDescription;
    channel.importance = kChannelImportance;
    channel.lockScreenVisibility = kChannelLockScreenVisibility;
    layer->registerChannel(channel);
}

void NotificationsControl::onApplicationPause(bool pause) {
    // On resume the reminders stay until the next pause or the next start.
    if (!pause || copy_) return;
    engine().log().log("PAUSED!");
    if (layer) layer->cancelAll();
    if (!PlayerPrefs::GetBool(keys::notificationson)) return;

    engine().log().log("SCHEDULE NOTIFICATIONS!");
    const std::int32_t energy = PlayerPrefs::GetInt(keys::energy);
    const engine::SystemClock& clock = engine().application().systemClock();
    const std::int64_t now = clock.unixSeconds();
    const std::int64_t local = now + clock.utcOffsetSeconds(now);
    const int hour = static_cast<int>(floorMod(local, 86400) / 3600);
    const int minute = static_cast<int>(floorMod(local, 3600) / 60);

    if (energy <= energy::kFull - 1) sendNotification(kEnergySlot, minutesToFullEnergy(energy), kTitle, kEnergyText);
    sendNotification(kMorningSlot, minutesToNextMorning(hour, minute), kTitle, kMorningText);
    sendNotification(kReminderSlot, kReminderMinutes, kTitle, kReminderText);
}

void NotificationsControl::sendNotification(int saveSlot, std::int32_t addMinutes, const std::string& title,
                                            const std::string& message) {
    const engine::SystemClock& clock = engine().application().systemClock();
    const std::int64_t now = clock.unixSeconds();
    // Not saved here: it reaches the device with the next save.
    PlayerPrefs::SetLong(keys::nid(saveSlot), now + kSecondsFromYearOneTo1970);
    if (!layer) return;
    services::NotificationRequest request;
    request.channel = kChannelId;
    request.title = title;
    request.text = message;
    // The fire time is a time on the player's clock: half past nine stays
    // half past nine across a change to or from summer time.
    const std::int64_t later = now + std::int64_t{addMinutes} * 60;
    request.fireTime = later + clock.utcOffsetSeconds(now) - clock.utcOffsetSeconds(later);
    identifier = layer->schedule(request);
}

NotificationPermission NotificationsControl::permissionStatus() const {
    return layer ? layer->permission() : NotificationPermission::Allowed;
}

void NotificationsControl::requestPermission(const std::string& name) {
    engine().log().log("Notifications: asked for the permission " + name);
    if (layer) layer->requestPermission(name);
}

void NotificationsControl::cancelAllNotifications() {
    if (layer) layer->cancelAll();
    engine().log().log("Notifications: every scheduled notification cancelled");
}

}  // namespace Quillon
