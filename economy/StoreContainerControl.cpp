#include "economy/StoreContainerControl.h"

#include "engine/core/Engine.h"
#include "game/SceneNames.h"

namespace Quillon {

void StoreContainerControl::awake() {
    // The canvas counts the advert controllers: more than one means the
    // front-end scene has been loaded again and brought second copies.
    if (engine().findAllWithTag(names::kAdsTag).size() > 1) engine().destroy(sceneObject());
    sceneObject().dontDestroyOnLoad();
}

}  // namespace Quillon
