#pragma once
// Frame time. Scaled time stops while timeScale is 0; unscaled time goes on.

namespace engine {

class Time {
public:
    // Scaled seconds since the engine started.
    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    // Scaled duration of the last frame.
    float deltaTime() const { return deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frames begun since the engine started (the first frame is 1).
    int frameCount() const { return frameCount_; }
    // A long frame (a hitch, a breakpoint) counts as at most this long.
    float maximumDeltaTime = 1.0f / 3.0f;

private:
    friend class Engine;
    void advance(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        if (realSeconds > maximumDeltaTime) realSeconds = maximumDeltaTime;
        unscaledDeltaTime_ = realSeconds;
        unscaledTime_ += realSeconds;
        deltaTime_ = realSeconds * timeScale_;
        time_ += deltaTime_;
        ++frameCount_;
    }
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    int frameCount_ = 0;
};

}  // namespace engine
