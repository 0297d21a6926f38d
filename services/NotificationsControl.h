#pragma once
// NotificationsControl: the notification scheduler, on the object tagged
// "notifications" that comes with the front-end scene and lives for the
// whole run. This first version holds what the front end calls: the
// permission to post notifications, the request for it, and cancelling every
// scheduled notification when the player switches them off.
//
// Still to come with the notifications: the local notification service that
// keeps and fires them, its channel, and scheduling the three reminders when
// the game goes into the background.

#include <string>

#include "engine/core/Component.h"

namespace Quillon {

// The player's permission to post notifications.
enum class NotificationPermission { NotRequested, Allowed, Denied, DeniedForGood, RequestPending };

class NotificationsControl : public engine::Behaviour {
public:
    // The platform permission the front end asks for while it is denied.
    static constexpr const char* kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

    NotificationsControl() { wantsUpdate_ = false; }

    // Local notifications need no permission on this platform.
    NotificationPermission permission = NotificationPermission::Allowed;

    void awake() override;

    NotificationPermission permissionStatus() const { return permission; }
    // Asks the player for a platform permission; the answer comes later.
    void requestPermission(const std::string& name);
    // Takes every notification of the game away, scheduled or shown.
    void cancelAllNotifications();
};

}  // namespace Quillon
