#pragma once
// A behaviour that writes each lifecycle call it receives into a shared
// journal, as "name.call", so tests can compare whole sequences.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Behaviour {
public:
    Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onApplicationFocus(bool focused) override { note(focused ? "focus" : "unfocus"); }

    std::function<void()> onUpdate;

private:
    void note(const char* what) { journal_.push_back(name_ + "." + what); }
    Journal& journal_;
    std::string name_;
};

// The entries of the journal that start with `prefix`.
inline Journal only(const Journal& j, const std::string& prefix) {
    Journal out;
    for (const auto& e : j)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

using zarbotest::kFrame;

}  // namespace enginetest
