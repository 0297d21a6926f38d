#pragma once
// The store canvas ("Canvas For Store", tagged "store"): it comes with the
// front-end scene and lives for the whole run. It carries the two store
// panels (wide and near-square), the out-of-energy popups the front end
// shows, the front end's starter-offer popup and the no-advert popup.

#include "content/FrontEndConfig.h"
#include "engine/core/Engine.h"

namespace Quillon::content {

engine::SceneObject& buildStoreCanvas(engine::Engine& e, const FrontEndConfig& config);

}  // namespace Quillon::content
