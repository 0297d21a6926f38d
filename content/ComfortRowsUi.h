#pragma once
// The rows of the comfort and quality options (frontend/ComfortRows.h) as a
// settings card shows them: a column of two buttons and two switches.

#include "engine/core/Engine.h"

namespace Quillon::content {

// Names of the rows, the same on every card that has them.
namespace comfortNames {
inline constexpr const char* kTextSizeButton = "Text Size Button";
inline constexpr const char* kQualityButton = "Quality Button";
inline constexpr const char* kReducedMotionToggle = "Reduced Motion Toggle";
inline constexpr const char* kHighContrastToggle = "High Contrast Toggle";
}  // namespace comfortNames

// How much of a card the column takes.
inline constexpr engine::Vector2 kComfortRowsSize{840.0f, 560.0f};

// Puts the column on `card` with its top left corner at `topLeft` (from the
// card's centre), and the rows' controller on the card.
void buildComfortRows(engine::Engine& e, engine::SceneObject& card, engine::Vector2 topLeft);

}  // namespace Quillon::content
