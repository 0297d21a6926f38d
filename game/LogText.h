#pragma once
// How the game's log lines write values.

namespace Quillon {

// "True" or "False", as the saved file writes flags too.
inline const char* flagText(bool value) { return value ? "True" : "False"; }

}  // namespace Quillon
