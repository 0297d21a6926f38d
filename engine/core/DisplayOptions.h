#pragma once
// How the player wants the game drawn: the comfort options the game keeps
// with its settings and hands to the back end, and the quality of the 3D
// view. The engine only holds them; the back end reads them every frame.

namespace engine {

struct DisplayOptions {
    // Every text's size is multiplied by this (1, 1.25 or 1.5); texts that
    // would then leave their rectangle shrink back to fit.
    float textScale = 1.0f;
    // Interface panels opaque with strong edges, texts black on white or
    // white on black, no see-through backgrounds.
    bool highContrast = false;
    // Shadows from the scene's sun.
    bool shadows = true;
    // The 3D view's pixels as a share of the window's (0.5 to 1), drawn
    // under an interface at full resolution.
    float sceneResolution = 1.0f;
    // The back end may lower the quality by itself when frames drop.
    bool automaticQuality = true;
};

}  // namespace engine
