#pragma once
// The front end at every window shape: its canvases keep the whole layout on
// the screen, and on a screen taller than it is wide (a phone held upright)
// the menu, the level select and the popups take upright places.

#include "engine/core/Engine.h"

namespace Quillon::content {

// Gives the three canvases of the front end their layouts by screen shape;
// called once the scene's interface is built.
void layOutFrontEndForScreenShapes(engine::Engine& e, engine::SceneObject& canvas, engine::SceneObject& storeCanvas,
                                   engine::SceneObject& titleIntro);

}  // namespace Quillon::content
