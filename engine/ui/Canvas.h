#pragma once
// Canvases, their scaling to the screen, and canvas groups.

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace engine {

class CanvasScaler;
class SceneObject;

// The root of an interface tree, drawn over every camera's picture. A canvas
// inside another draws with it unless it overrides the sorting order.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay };

    Canvas() { wantsUpdate_ = false; }

    RenderMode renderMode() const { return RenderMode::ScreenSpaceOverlay; }
    // Higher orders draw over lower ones and take pointer presses first.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // For a nested canvas: draw with its own sorting order.
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool o) { overrideSorting_ = o; }

    // A canvas with no canvas above it.
    bool isRootCanvas() const;
    Canvas& rootCanvas();
    // The canvas whose sorting order this one draws with.
    Canvas& sortingCanvas();

    // Screen pixels per canvas unit: from the root canvas's CanvasScaler when
    // it has an enabled one, else the root's own factor (1 unless set).
    float scaleFactor() const;
    void setScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1.0f; }
    // The canvas's size in canvas units (for a root: the screen's size over
    // the scale factor).
    Vector2 size() const;
    // Its rectangle on the screen.
    Rect pixelRect() const;

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
};

// Scales a root canvas (on the same object) so that a layout made for one
// screen size fits others.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // With screen size: blend between matching the width and the height
    // (logarithmically, by `matchWidthOrHeight`), or expand (the whole
    // reference area stays visible) or shrink (the reference area covers the
    // screen).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler() { wantsUpdate_ = false; }

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m) { scaleMode_ = m; }
    // Factor for ConstantPixelSize.
    float constantScaleFactor() const { return constantScale_; }
    void setConstantScaleFactor(float f) { constantScale_ = f > 0 ? f : 1.0f; }
    const Vector2& referenceResolution() const { return reference_; }
    void setReferenceResolution(const Vector2& r) { reference_ = r; }
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void setScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m) { match_ = m < 0 ? 0.0f : (m > 1 ? 1.0f : m); }

    // Shorthand for the usual set-up.
    void scaleWithScreenSize(const Vector2& reference, float matchWidthOrHeight) {
        scaleMode_ = ScaleMode::ScaleWithScreenSize;
        matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
        reference_ = reference;
        setMatchWidthOrHeight(matchWidthOrHeight);
    }

    // Pixels per canvas unit for a screen of this size.
    float scaleFactorFor(const Vector2& screenSize) const;

private:
    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    float constantScale_ = 1.0f;
    Vector2 reference_{1920.0f, 1080.0f};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
};

// Fades and locks a part of the interface: every graphic below it (and on its
// object) draws with the groups' alphas multiplied, takes clicks only when
// every group is interactable, and is hit by the pointer only when every
// group blocks ray casts. A group that ignores parent groups starts afresh.
class CanvasGroup : public Component {
public:
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };

    CanvasGroup() { wantsUpdate_ = false; }

    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a < 0 ? 0.0f : (a > 1 ? 1.0f : a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool i) { interactable_ = i; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool b) { blocksRaycasts_ = b; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool i) { ignoreParentGroups_ = i; }

    // The combined state of the enabled groups on `object` and above it.
    static State combined(const SceneObject& object);
    // `state` (from the parents) with the groups on `object` applied.
    static State apply(State state, const SceneObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
