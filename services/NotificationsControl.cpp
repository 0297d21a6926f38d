#include "services/NotificationsControl.h"

#include "engine/core/Engine.h"
#include "game/SceneNames.h"

namespace Quillon {

void NotificationsControl::awake() {
    if (engine().findAllWithTag(names::kNotificationsTag).size() > 1) engine().destroy(sceneObject());
    sceneObject().dontDestroyOnLoad();
}

void NotificationsControl::requestPermission(const std::string& name) {
    permission = NotificationPermission::RequestPending;
    engine().log().log("Notifications: asked for the permission " + name);
}

void NotificationsControl::cancelAllNotifications() {
    engine().log().log("Notifications: every scheduled notification cancelled");
}

}  // namespace Quillon
