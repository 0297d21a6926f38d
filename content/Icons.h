#pragma once
// The interface's icons, drawn by the game itself at any size: flat,
// anti-aliased shapes in the colours of content/STYLE.md. Each icon comes in
// two looks: its colour on a light surface (a clear background, for panels
// and the HUD) and white on a disc of its colour (for round buttons).

#include <array>
#include <string>

#include "engine/math/Types.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Quillon::content {

enum class Icon {
    Energy,
    Hint,
    Coin,
    Paw,
    Pause,
    Glass,
    Settings,
    Sound,
    Vibration,
    Notifications,
    Close,
    Back,
    Lock,
};

inline constexpr std::array<Icon, 13> kIcons = {
    Icon::Energy, Icon::Hint,      Icon::Coin,          Icon::Paw,   Icon::Pause, Icon::Glass, Icon::Settings,
    Icon::Sound,  Icon::Vibration, Icon::Notifications, Icon::Close, Icon::Back,  Icon::Lock,
};

enum class IconLook {
    OnLight,   // the icon's colour on a clear background
    OnColour,  // white on a disc of the icon's colour
};

// "Energy", "Hint", ... as the sprite and its texture are named.
const char* iconName(Icon icon);
// The colour the icon is drawn in (its disc in the OnColour look).
engine::Color iconColour(Icon icon);

// A square picture of `size` pixels (clamped to 8..1024), transparent around
// the icon, bilinear and clamped so it scales on buttons.
engine::TexturePtr iconTexture(Icon icon, int size, IconLook look = IconLook::OnLight);
engine::SpritePtr iconSprite(Icon icon, int size, IconLook look = IconLook::OnLight);

// Every icon in both looks, one column per icon (OnLight above OnColour) on
// the panel colour, with `size`-pixel icons and a gap between them; the
// picture that content/style keeps of them.
engine::TexturePtr iconContactSheet(int size);
// The icon size of the sheet content/style keeps.
inline constexpr int kStyleSheetIconSize = 64;

}  // namespace Quillon::content
