#pragma once
// BackKeyControl: the phone's back button (Escape on the desktop) in a level.
// During play it opens the pause panel, as the HUD's pause button does; with
// the pause panel open it closes it again. Over both, it first closes the
// store, the no-hints and no-coins popups and the advert, as their close
// buttons do. On the title, the level intro and
// the level-complete popup it does nothing, so a stray press never skips
// them. It sits beside the level controller on "Control".

#include "engine/core/Component.h"

namespace Quillon {

class BackKeyControl : public engine::Behaviour {
public:
    void update() override;
};

}  // namespace Quillon
