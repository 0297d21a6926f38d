#pragma once
// The back key: the phone's back button, Escape on the desktop. The front
// end and the levels read it the same way.

#include "engine/input/Input.h"

namespace Quillon {

inline bool backKeyDown(const engine::Input& in) {
    return in.getKeyDown(engine::KeyCode::Escape) || in.getKeyDown(engine::KeyCode::Back);
}

}  // namespace Quillon
