#pragma once
// Interface motion: a button that pulses while it wants attention, an element
// that pops once when first shown, a button that sinks while held and
// bounces when let go, a panel that slides between an on and an
// off position, the switch between the main menu and the level select, a
// panel that plays its exit animation and then hides, a full-screen cover
// that fades out, and a frames-per-second counter. All run on the scaled
// engine clock, so a time scale of 0 holds them.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

namespace Quillon {

// While `pulsing`, swells to 1.25 and back in 0.9 seconds, rests at 1 for
// 0.9 seconds, and repeats; switched off it is back at 1 in the next frame.
// With reduced motion it stays at 1.
class PulseButton : public engine::Behaviour {
public:
    bool pulsing = false;
    float piOver180 = 0.017453292f;
    float pulse = 0.0f;  // degrees

    void update() override;

private:
    bool atRest_ = false;
};

// Pops to 1.5 and back to 1 over 0.45 seconds after it is first shown; later
// showings do not pop again. With reduced motion it does not pop.
class PulseOn : public engine::Behaviour {
public:
    float piOver180 = 0.017453292f;
    float pulse = 0.0f;  // degrees

    void update() override;
};

// A button's feel: let go after a press (or pressed from the keyboard,
// through bounce()), it springs up to `peakScale` and settles back at 1 over
// `seconds`, the same pop as PulseOn's at a smaller size. While held it keeps
// its size, so that a finger lifted near its edge still lands on it (the
// pressed tint shows the press). With reduced motion it stays still, and a
// button that cannot be pressed never moves.
class ReleaseBounce : public engine::Behaviour {
public:
    float peakScale = 1.06f;
    float seconds = 0.25f;
    // How far the bounce under way has come, in degrees of its half sine
    // (180: none under way).
    float pulse = 180.0f;

    // Starts a bounce now.
    void bounce();
    bool bouncing() const { return pulse < 180.0f; }

    void update() override;

protected:
    void onDisable() override;

private:
    engine::Selectable* selectable();
    bool wasHeld_ = false;
    bool moved_ = false;
};

// Slides its element towards (onX, onY) while `on`, else towards
// (offX, offY), with critically damped smoothing, once `startDelay` seconds
// have gone by after it starts. Reduced motion shortens the slide.
class UISlideOn : public engine::Behaviour {
public:
    bool startOff = true;
    // Seconds to wait; an engine-time deadline once it has started.
    float startDelay = 1.0f;
    // Smooth time of the slide, in seconds.
    float slideSpeed = 1.0f;
    float onX = 0.0f;
    float offX = 0.0f;
    float onY = 0.0f;
    float offY = 0.0f;
    bool on = false;
    // Velocities of the smoothing.
    float onXt = 0.0f;
    float onYt = 0.0f;
    // The element's layout rectangle; its own when left unset.
    engine::Ref<engine::RectTransform> r;

    void start() override;
    void update() override;

    // Shows the element when `ton`; it slides on when `ton`, off otherwise.
    void slideOn(bool ton);
    // Off at once, at the off position, with no slide.
    void turnOff();

private:
    bool warnedNoRect_ = false;
};

// The switch between the main menu and the level-select screen this sits on.
// On: the screen, the home button and the level-select camera show. Off: they
// hide, and the main menu and its title image are fully opaque again. The
// switch is instant.
class ScreenTransitions : public engine::Behaviour {
public:
    bool onOff = false;
    // All optional, except that `mainMenu` goes with `zarboImage`.
    engine::Ref<engine::CanvasGroup> homeButton;
    engine::Ref<engine::CanvasGroup> zarboImage;
    engine::Ref<engine::CanvasGroup> mainMenu;
    engine::Ref<engine::SceneObject> levelSelectCamera;
    float alpha = 0.0f;

    void update() override;

    void initScreenOn();
    // As initScreenOn, fully shown at once.
    void initScreenInstantOn();
    void initScreenOff();

private:
    engine::CanvasGroup* ownGroup();
    bool warnedNoGroup_ = false;
    bool warnedNoMainMenu_ = false;
};

// Plays a panel's exit animation and hides the panel half a second later.
class PlayAnimationOut : public engine::Behaviour {
public:
    std::string outAnimationName;
    // When the panel hides (engine time); 0 while no exit is under way.
    float timed = 0.0f;

    void update() override;

    void playOut();

private:
    bool warnedNoAnimator_ = false;
};

// A full-screen cover that fades out over one second and then hides itself.
class FrontEndIntroFade : public engine::Behaviour {
public:
    // The cover's image: the one on this object, taken when it starts.
    engine::Ref<engine::Image> im;
    float alpha = 1.0f;

    void start() override;
    void update() override;

private:
    bool warnedNoImage_ = false;
};

// Shows the number of frames drawn in the last one-second window (0 during
// the first second).
class FPSCalc : public engine::Behaviour {
public:
    engine::Ref<engine::Text> fpsText;
    std::int32_t fps = 0;
    std::int32_t sfps = 0;
    // End of the current window (engine time).
    float fpstime = 0.0f;

    void update() override;

private:
    bool warnedNoText_ = false;
};

}  // namespace Quillon
