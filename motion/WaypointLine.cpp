/*
 * Converts a stored point to world space at the moment of asking, so points kept relative to the
 * object follow its current transform.
 */
#include "motion/WaypointLine.h"

#include "engine/core/Transform.h"

namespace Quillon {

engine::Vector3 WaypointLine::getPosition(std::size_t index) const {
    const engine::Vector3& p = points[index];
    return useWorldSpace ? p : transform().transformPoint(p);
}

}  // namespace Quillon
