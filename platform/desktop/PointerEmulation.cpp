/*
 * Translates mouse and finger events into engine touches, whose ids are spread over three lists:
 * real fingers, fingers of the left button and fingers of a wheel pinch. Button and finger events
 * act at once, while mouseWheel only notes a pinch that beginFrame plays out frame by frame. A
 * left press ends a running pinch, and the wheel starts none while the button is held. An id stays
 * in its list until its touch is lifted or cancelled, since freeId judges by the lists alone.
 */
#include "platform/desktop/PointerEmulation.h"

#include <algorithm>

namespace desktop {

using engine::Vector2;

namespace {
constexpr int kMaxTouches = 32;
// Keeps closing fingers from meeting or crossing: five notches down from a half gap of 100 would
// give 0, and are held at 10.
constexpr float kSmallestHalfGap = 10.0f;
}  // namespace

// An id counts as taken only once it is in a list, so each one must be stored before the next is
// asked for. With a real finger on 0, a Ctrl press gets 1 and 2. The result is -1 when all 32 are
// in use.
int PointerEmulation::freeId() const {
    for (int id = 0; id < kMaxTouches; ++id) {
        const bool taken =
            std::any_of(real_.begin(), real_.end(), [&](const RealFinger& f) { return f.id == id; }) ||
            std::any_of(mouseFingers_.begin(), mouseFingers_.end(), [&](const MouseFinger& f) { return f.id == id; }) ||
            std::find(pinchIds_.begin(), pinchIds_.end(), id) != pinchIds_.end();
        if (!taken) return id;
    }
    return -1;
}

void PointerEmulation::mouseMove(Vector2 p) {
    input_.mouseMove(p);
    if (!leftHeld_ || mouseFingers_.empty()) return;
    mouseFingers_[0].position = p;
    input_.touchMove(mouseFingers_[0].id, p);
    if (mouseFingers_.size() > 1) {
        // The mirror image about the press point: pressed at (100, 100) and moved to (130, 110),
        // the second finger is at (70, 90).
        mouseFingers_[1].position = pressPoint_ * 2.0f - p;
        input_.touchMove(mouseFingers_[1].id, mouseFingers_[1].position);
    }
}

void PointerEmulation::mouseButton(int button, bool down, Vector2 p, bool ctrl) {
    if (button < 0 || button >= engine::Input::kMouseButtons) return;
    input_.mouseMove(p);
    input_.mouseButton(button, down);
    // Remembered for cancelAll, which has to release the buttons still down.
    buttonsHeld_[button] = down;
    if (button != 0) return;
    if (down && !leftHeld_) {
        // A drag takes the fingers over from a wheel pinch still playing.
        endWheelPinch();
        leftHeld_ = true;
        pressPoint_ = p;
        const int first = freeId();
        // leftHeld_ stays set without a finger, so the release still ends the gesture and the
        // wheel stays quiet until then.
        if (first < 0) return;
        mouseFingers_.push_back({first, p});
        input_.touchDown(first, p, engine::TouchSource::Mouse);
        if (ctrl) {
            const int second = freeId();
            if (second < 0) return;
            mouseFingers_.push_back({second, p});
            input_.touchDown(second, p, engine::TouchSource::Mouse);
        }
    } else if (!down && leftHeld_) {
        endMouseGesture(p);
    }
}

// The second finger lifts at the mirrored point, as in mouseMove, so neither finger jumps on
// release.
void PointerEmulation::endMouseGesture(Vector2 p) {
    if (!mouseFingers_.empty()) {
        input_.touchUp(mouseFingers_[0].id, p);
        if (mouseFingers_.size() > 1) input_.touchUp(mouseFingers_[1].id, pressPoint_ * 2.0f - p);
    }
    mouseFingers_.clear();
    leftHeld_ = false;
}

void PointerEmulation::mouseWheel(float notches, Vector2 p) {
    input_.mouseWheel(notches);
    if (leftHeld_ || notches == 0.0f) return;
    if (pinch_) {
        // Further notches carry the pinch on from where it is.
        pinch_->targetHalfGap = std::max(kSmallestHalfGap, pinch_->targetHalfGap + notches * kWheelPinchTravel);
        pinch_->stepsLeft = kWheelPinchFrames;
        return;
    }
    WheelPinch pinch;
    pinch.centre = p;
    pinch.halfGap = kWheelPinchHalfGap;
    // One notch up leads from 100 to 120, one notch down to 80.
    pinch.targetHalfGap = std::max(kSmallestHalfGap, kWheelPinchHalfGap + notches * kWheelPinchTravel);
    pinch.stepsLeft = kWheelPinchFrames;
    pinch_ = pinch;
}

// An undisturbed pinch takes six calls: one puts the fingers down, four move them and the last
// lifts them.
void PointerEmulation::beginFrame() {
    if (!pinch_) return;
    WheelPinch& p = *pinch_;
    const auto place = [&](float half) {
        return std::pair<Vector2, Vector2>{p.centre - Vector2(half, 0.0f), p.centre + Vector2(half, 0.0f)};
    };
    if (!p.down) {
        const int a = freeId();
        pinchIds_.push_back(a);
        const int b = freeId();
        pinchIds_.push_back(b);
        if (a < 0 || b < 0) {
            pinch_.reset();
            pinchIds_.clear();
            return;
        }
        const auto [left, right] = place(p.halfGap);
        input_.touchDown(a, left, engine::TouchSource::Mouse);
        input_.touchDown(b, right, engine::TouchSource::Mouse);
        p.down = true;
        return;
    }
    if (p.stepsLeft > 0) {
        // Dividing what is left by the steps left gives 105, 110, 115 and 120 for one notch up.
        // The last step divides by one and so lands on the target, even if the target changed on
        // the way.
        p.halfGap += (p.targetHalfGap - p.halfGap) / static_cast<float>(p.stepsLeft);
        --p.stepsLeft;
        const auto [left, right] = place(p.halfGap);
        input_.touchMove(pinchIds_[0], left);
        input_.touchMove(pinchIds_[1], right);
        return;
    }
    endWheelPinch();
}

// Lifts the fingers where they are now, not at the target, so a pinch cut short makes no jump. One
// whose fingers are not down yet is dropped without a touch.
void PointerEmulation::endWheelPinch() {
    if (pinch_ && pinch_->down && pinchIds_.size() == 2) {
        const Vector2 offset(pinch_->halfGap, 0.0f);
        input_.touchUp(pinchIds_[0], pinch_->centre - offset);
        input_.touchUp(pinchIds_[1], pinch_->centre + offset);
    }
    pinch_.reset();
    pinchIds_.clear();
}

void PointerEmulation::fingerDown(std::int64_t finger, Vector2 p) {
    // A repeated press would give one finger two ids, and its release would lift only the first.
    if (std::any_of(real_.begin(), real_.end(), [&](const RealFinger& f) { return f.device == finger; })) return;
    const int id = freeId();
    if (id < 0) return;
    real_.push_back({finger, id});
    input_.touchDown(id, p);
}

void PointerEmulation::fingerMove(std::int64_t finger, Vector2 p) {
    for (const RealFinger& f : real_)
        if (f.device == finger) input_.touchMove(f.id, p);
}

void PointerEmulation::fingerUp(std::int64_t finger, Vector2 p) {
    auto it = std::find_if(real_.begin(), real_.end(), [&](const RealFinger& f) { return f.device == finger; });
    if (it == real_.end()) return;
    input_.touchUp(it->id, p);
    real_.erase(it);
}

void PointerEmulation::fingerCancel(std::int64_t finger) {
    auto it = std::find_if(real_.begin(), real_.end(), [&](const RealFinger& f) { return f.device == finger; });
    if (it == real_.end()) return;
    input_.touchCancel(it->id);
    real_.erase(it);
}

// Clearing the lists also makes late releases harmless to the touches: a finger no longer listed,
// or a left button no longer held, lifts nothing.
void PointerEmulation::cancelAll() {
    for (const RealFinger& f : real_) input_.touchCancel(f.id);
    real_.clear();
    for (const MouseFinger& f : mouseFingers_) input_.touchCancel(f.id);
    mouseFingers_.clear();
    leftHeld_ = false;
    if (pinch_ && pinch_->down)
        for (int id : pinchIds_) input_.touchCancel(id);
    pinch_.reset();
    pinchIds_.clear();
    for (int b = 0; b < engine::Input::kMouseButtons; ++b)
        if (buttonsHeld_[b]) {
            input_.mouseButton(b, false);
            buttonsHeld_[b] = false;
        }
}

}  // namespace desktop
