#pragma once
// A path drawn in a level scene: its points in order, for the walkers and
// vehicles that follow it. The line is scene data only; nothing draws it.

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace Quillon {

class WaypointLine : public engine::Component {
public:
    WaypointLine() { wantsUpdate_ = false; }

    // The points, in world space when `useWorldSpace`, else relative to this
    // object (moved, turned and scaled with it).
    std::vector<engine::Vector3> points;
    bool useWorldSpace = true;

    std::size_t positionCount() const { return points.size(); }
    // Point `index` in world space; `index` must be below positionCount().
    engine::Vector3 getPosition(std::size_t index) const;
};

}  // namespace Quillon
