#pragma once
// Builds a level scene from its level file.

namespace Quillon::content {
}  // namespace Quillon::content
