// Fuzz entry point of the headless script parser (libFuzzer). Not part of
// the headless library: the fuzz build makes an executable of it.
//
// Any input must parse without a crash: either into events that name valid
// frames, fingers and buttons, or into errors that each name a line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const headless::Script script = headless::parseScript(text);
    int previous = 1;
    for (const auto& e : script.events) {
        if (e.frame < previous) std::abort();  // fed in frame order
        previous = e.frame;
        if (e.frame < 1 || e.frame > headless::kMaxScriptFrame + 1) std::abort();
        if (e.finger < 0 || e.finger > 9) std::abort();
        if (e.button < 0 || e.button >= engine::Input::kMouseButtons) std::abort();
    }
    for (const auto& err : script.errors)
        if (err.rfind("line ", 0) != 0) std::abort();
    return 0;
}
