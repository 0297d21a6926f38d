/*
 * Judges a built level by gathering one list of camera positions and measuring each dog and
 * sticker against that same list. checkLoadedLevelFairness fills the result, and fair() and
 * report() then only read it. When the controller, its camera or its objects to find are missing,
 * no measuring happens: `error` is set, the entries stay empty and the level counts as unfair.
 */
#include "content/LevelFairness.h"

#include <fmt/format.h>

#include "game/SceneNames.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/ObjectsToFindControl.h"

namespace Quillon::content {

bool LevelFairness::fair() const {
    // A level that could not be checked has no entries, and the loop below would let it pass, so
    // the error is looked at first.
    if (!error.empty()) return false;
    for (const FairnessEntry& entry : entries)
        if (!entry.fair()) return false;
    return true;
}

std::vector<std::string> LevelFairness::report() const {
    std::vector<std::string> lines;
    if (!error.empty()) lines.push_back("not checked: " + error);
    for (const FairnessEntry& entry : entries) {
        const DogSight& s = entry.sight;
        std::string verdict = "fair";
        // The worst case is tested first: a dog seen from no view is reported as such and not as
        // merely untappable. The pixel verdict is what remains when some view could tap it.
        if (s.viewsSeen == 0)
            verdict = "UNFAIR: never seen";
        else if (s.viewsTappable == 0)
            verdict = "UNFAIR: never tappable";
        else if (!entry.fair())
            verdict = fmt::format("UNFAIR: never more than {:.0f} px", s.bestPixels);
        lines.push_back(fmt::format("{:<7} {:<32} seen from {:>3} of {:>3} views, tappable from {:>3}, at best {:>6.0f} px  {}",
                                    entry.kind, s.name, s.viewsSeen, s.views, s.viewsTappable, s.bestPixels, verdict));
    }
    return lines;
}

LevelFairness checkLoadedLevelFairness(engine::Engine& e, const SightOptions& options) {
    LevelFairness result;
    engine::SceneObject* controlObject = e.find(names::kLevelControlName);
    Control* control = controlObject ? controlObject->getComponent<Control>() : nullptr;
    if (!control || !control->clc || !control->mainCamera || !control->otfc()) {
        result.error = "the scene has no level controller with its camera and objects to find";
        return result;
    }
    ObjectsToFindControl& otfc = *control->otfc();
    engine::Camera& camera = *control->mainCamera;
    const std::vector<engine::Vector3> views = reachableCameraPositions(e, *control->clc, options);
    result.views = static_cast<int>(views.size());
    // Empty slots in either list are skipped and get no entry, so they cannot make the level
    // unfair.
    for (const auto& dog : otfc.objectsToFind)
        if (dog) result.entries.push_back({"dog", sightOfDog(e, camera, *dog, views, options)});
    for (const auto& sticker : otfc.stickersToFind)
        if (sticker)
            result.entries.push_back({"sticker", sightOf(e, camera, *sticker, *sticker,
                                                         ObjectsToFindControl::stickerRayMask(), views, options)});
    return result;
}

}  // namespace Quillon::content
