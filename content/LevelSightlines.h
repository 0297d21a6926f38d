#pragma once
// What a player can see of a level's dogs from where the camera may go.
//
// The camera of a level only slides: sideways between its two walls (it
// keeps 2 units from each) and up and down between its two heights. The
// views sampled here are a grid over that range. In each view a grid of
// screen points is laid over what the player would see of the dog (its body,
// or the door it waits behind), and a ray from the camera through each point
// tells whether that bit of the dog is drawn in front of every piece of
// scenery; a tap at such a point goes through the level's own dog tap ray,
// which must come back with the dog.
//
// A dog is fair when some view shows at least a small part of it (an ear, a
// tail, a paw: kFairSightPixels on the 1920x1080 screen) and a tap on what
// shows reaches it. The level tests run this over every level file; the
// sampling lives here so that any check of a level can share it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"

namespace Quillon {
class CameraLevelControl;
}

namespace Quillon::content {

// The least a fair dog shows of itself in its best view, in pixels of a
// screen 1080 pixels high (the sight of a smaller screen is scaled to it):
// about a dog's ear across the street.
inline constexpr float kFairSightPixels = 120.0f;
inline constexpr float kSightReferenceLines = 1080.0f;

struct SightOptions {
    float panStep = 0.5f;     // world units between sampled views along the pan
    int heights = 3;          // sampled heights, the two limits included
    float gridPixels = 3.0f;  // screen pixels between sampled points
    // A large thing is sampled more coarsely, with about this many points
    // over what it covers on the screen in a view (its sight is counted by
    // the same points, so only the grain changes).
    int maxPointsPerView = 400;
    // Called for every sampled point where the dog shows, with the camera
    // position of the view and the screen point.
    std::function<void(const engine::Vector3& view, const engine::Vector2& screen)> onSeen;
};

// The camera positions a drag can bring the level camera to: its start
// moved along its right by every step between the walls' keep-off
// distances, at `heights` heights from the lower limit to the upper one
// (the start's own height when the camera may not move).
std::vector<engine::Vector3> reachableCameraPositions(engine::Engine& e, const CameraLevelControl& clc,
                                                      const SightOptions& options = {});

// One view in which some of a dog shows.
struct ViewSight {
    engine::Vector3 view{0};    // the camera position
    float pixels = 0;           // how much of it shows (1080-line pixels)
    bool tappable = false;      // a tap on what shows reaches it
    engine::Vector2 middle{0};  // the middle of what shows, on the screen
};

struct DogSight {
    std::string name;
    int views = 0;          // views sampled
    int viewsSeen = 0;      // views in which some of the dog shows
    int viewsTappable = 0;  // views in which a tap on what shows reaches the dog
    float bestPixels = 0;   // the most of it that shows in any one view (1080-line pixels)
    engine::Vector3 bestView{0};   // the camera position of that view
    engine::Vector2 bestPoint{0};  // a tappable screen point on it there (else one that shows)

    std::vector<ViewSight> seenFrom;  // every view in which some of it shows

    bool fair() const { return viewsTappable > 0 && bestPixels >= kFairSightPixels; }
};

// How much of `dog` (a level dog with its waypoint follower; its door while
// it waits behind one) `camera` sees from each of `views`, tapped through the
// dog tap ray; the camera is put back where it was.
DogSight sightOfDog(engine::Engine& e, engine::Camera& camera, engine::SceneObject& dog,
                    const std::vector<engine::Vector3>& views, const SightOptions& options = {});

// The same for anything the player looks for (a sticker too): what is drawn
// under `seen`, a tap through a ray of `tapMask` that must come back with
// `target`.
DogSight sightOf(engine::Engine& e, engine::Camera& camera, engine::SceneObject& seen, engine::SceneObject& target,
                 std::uint32_t tapMask, const std::vector<engine::Vector3>& views, const SightOptions& options = {});

}  // namespace Quillon::content
