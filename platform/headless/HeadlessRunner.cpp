/*
 * Steps an engine without a window, counting frames and feeding script events just ahead of the
 * frame they name. A caller adds and loads a scene and may hand over a script; run, step and
 * stepBy then share one path that feeds the due events, steps the engine and moves the count on.
 * The index of the next event only moves forward until another script is set.
 */
#include "platform/headless/HeadlessRunner.h"

#include <algorithm>
#include <cmath>

namespace headless {

HeadlessRunner::HeadlessRunner() : engine_(std::make_unique<engine::Engine>()) {}

HeadlessRunner::~HeadlessRunner() = default;

bool HeadlessRunner::setFrameTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        engine_->log().error("headless: the frame time must be a number of seconds above 0");
        return false;
    }
    frameTime_ = seconds;
    engine::Time& time = engine_->time();
    // This only ever raises the limit: after 0.5 and then 0.01 it is still at least 0.5.
    time.maximumDeltaTime = std::max(time.maximumDeltaTime, seconds);
    return true;
}

void HeadlessRunner::logToConsole() {
    if (console_) return;
    console_ = std::make_shared<engine::ConsoleLogSink>();
    engine_->log().addSink(console_);
}

int HeadlessRunner::addScene(std::string name, engine::SceneBuilder builder) {
    return engine_->sceneManager().addScene(std::move(name), std::move(builder));
}

bool HeadlessRunner::loadScene(int buildIndex) {
    engine::SceneManager& scenes = engine_->sceneManager();
    if (buildIndex < 0 || buildIndex >= scenes.sceneCount()) {
        engine_->log().error("headless: no scene with build index " + std::to_string(buildIndex) + " (" +
                             std::to_string(scenes.sceneCount()) + " in the build list)");
        return false;
    }
    engine_->loadSceneNow(buildIndex);
    return true;
}

bool HeadlessRunner::loadScene(const std::string& scene) {
    // Up to nine digits make a build index, at most 999999999, which fits an int; longer digit
    // strings are looked up as names.
    const bool digits = !scene.empty() && scene.size() < 10 &&
                        std::all_of(scene.begin(), scene.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int index = digits ? std::stoi(scene) : engine_->sceneManager().indexOf(scene);
    if (!digits && index < 0) {
        engine_->log().error("headless: no scene named \"" + scene + "\" in the build list");
        return false;
    }
    return loadScene(index);
}

void HeadlessRunner::setScript(Script script) {
    script_ = std::move(script);
    nextEvent_ = 0;
    std::size_t late = 0;
    // This relies on events sorted by frame: after 5 frames run, those for frames 1 to 5 are
    // skipped.
    while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].frame <= frame_) {
        ++nextEvent_;
        ++late;
    }
    if (late > 0)
        engine_->log().warning("headless: " + std::to_string(late) + " script events before frame " +
                               std::to_string(frame_ + 1) + " were dropped");
}

void HeadlessRunner::feed(const ScriptEvent& e) { applyScriptEvent(*engine_, e, fingers_); }

void HeadlessRunner::step() { stepBy(frameTime_); }

void HeadlessRunner::stepBy(float seconds) {
    const int next = frame_ + 1;
    feedThrough(next);
    engine_->step(seconds);
    frame_ = next;
}

void HeadlessRunner::feedThrough(int frame) {
    while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].frame <= frame)
        feed(script_.events[nextEvent_++]);
}

int HeadlessRunner::run(int frames) {
    int ran = 0;
    // Checked before each frame, so the frame that asks to quit still counts.
    while (ran < frames && !engine_->application().quitRequested()) {
        step();
        ++ran;
    }
    return ran;
}

}  // namespace headless
