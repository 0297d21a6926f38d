#pragma once
// Stand-ins for the scenes that are not built yet (the thirty levels and the
// end scene): a title, one log line when the scene starts, and a button back
// to the front end, which fades out and hands over as a level does.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace Quillon::content {

class PlaceholderSceneControl : public engine::Behaviour {
public:
    // What the scene stands in for ("Level 3", "AllDogsFound").
    std::string sceneTitle;
    engine::Ref<engine::Image> fadeImage;

    void start() override;
    void update() override;
    // The back button: says the front end is taking over, saves, fades out.
    void backToFrontEnd();

private:
    float fadeAlpha = 1.0f;
    bool leaving = false;
};

void buildPlaceholderScene(engine::Engine& e, const std::string& title);

}  // namespace Quillon::content
