#include "content/LevelScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "content/AreaLight.h"
#include "content/CityProps.h"
#include "content/DogRig.h"
#include "content/Effects.h"
#include "content/LevelUi.h"
#include "content/PersonRig.h"
#include "content/PlaceholderScene.h"
#include "content/Sounds.h"
#include "content/TitleSequence.h"
#include "content/TutorialUi.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"
#include "game/Layers.h"
#include "game/Levels.h"
#include "game/SceneNames.h"
#include "frontend/TitleDogControl.h"
#include "level/BackKeyControl.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "level/ObjectsToFindControl.h"
#include "motion/FollowWaypointsControl.h"
#include "motion/HingeControl.h"
#include "motion/WaypointLine.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"

namespace Quillon::content {

using namespace engine;

namespace {

// The walls stand this thick across the camera's right axis, and this tall
// and deep, so a sideways cast from anywhere in the pan range meets them.
constexpr Vector3 kWallSize{1.0f, 200.0f, 400.0f};
// The celebrating dogs stand half a unit in front of the camera: small.
constexpr float kEndDogSize = 0.12f;
// The magnifier draws into a square picture of this many pixels.
constexpr int kMagTexturePixels = 512;
// The lens is a disc one unit across in its own x-z plane; the glass's scale
// (a tenth, times its power) makes it a third of the screen's height on the
// camera's near plane. The rim's picture has its clear middle 81 % of its
// width: at the rim's scale of 1.7 this size puts its inner edge on the
// lens's edge.
constexpr float kLensDiameter = 1.0f;
constexpr float kRimSize = 2.0f * 0.5f / 0.8125f / 1.7f;

// The lens: a disc facing +y. Its picture's u runs against x, since the
// glass is drawn mirrored on its x axis.
MeshPtr lensMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "Lens";
    constexpr int kSegments = 64;
    const float r = kLensDiameter / 2.0f;
    m->positions.push_back(Vector3(0.0f));
    m->normals.push_back(Vector3(0, 1, 0));
    m->uvs.push_back(Vector2(0.5f));
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / kSegments;
        const Vector3 p(r * std::cos(a), 0.0f, r * std::sin(a));
        m->positions.push_back(p);
        m->normals.push_back(Vector3(0, 1, 0));
        m->uvs.push_back(Vector2(0.5f - p.x / kLensDiameter, 0.5f + p.z / kLensDiameter));
    }
    for (int i = 1; i <= kSegments; ++i) {
        // Clockwise seen from +y.
        m->indices.push_back(0);
        m->indices.push_back(static_cast<std::uint32_t>(i + 1));
        m->indices.push_back(static_cast<std::uint32_t>(i));
    }
    return m;
}
// The dog's tap target before its follower sizes it for the distance.
constexpr float kDogTapRadius = 0.6f;

Quaternion turnAboutY(float degrees) { return rotation::euler(0.0f, degrees, 0.0f); }

AudioSource& soundObject(Engine& e, const std::string& name, Transform* parent, Sound which, bool playOnAwake,
                         bool loop = false) {
    SceneObject& o = e.createObject(name, parent);
    AudioSource& s = o.addComponent<AudioSource>();
    s.setClip(sound(which));
    s.playOnAwake = playOnAwake;
    s.loop = loop;
    return s;
}


class Builder {
public:
    Builder(Engine& e, const LevelFile& level, const LevelSceneOptions& options)
        : e_(e), level_(level), options_(options) {}

    void build() {
        control_ = &e_.createObject(names::kLevelControlName).addComponent<Control>();
        buildCamera();
        buildScenery();
        buildPaths();
        buildCatalogue();
        buildDogs();
        buildWalkers();
        buildVehicles();
        buildGlass();
        buildControl();
        if (level_.titleOn) buildTitleSequence();
        LevelUiOptions ui{level_.level, static_cast<int>(level_.dogs.size()), {}, level_.titleOn};
        for (const LevelDog& d : level_.dogs) ui.dogLooks.push_back(d.look);
        ui.pictures = options_.pictures.get();
        buildLevelInterface(e_, ui, *control_, *otf_);
        // The officer's lessons belong to the first three levels.
        if (level_.tutorialOn && level_.level < 3) buildTutorial(e_, level_.level, *control_);
    }

    // Only what a picture of the level shows, from the level camera's
    // opening view: no controller, so no follower sets off and nothing reads
    // or writes the saved game, and no dogs, which the player is to find.
    void buildView() {
        placeCamera();
        buildScenery();
        buildWalkers();
        buildVehicles();
    }

private:
    // The level camera at its opening view, under the area's sky and sun:
    // the same for play and for the level's picture.
    SceneObject& placeCamera() {
        const LevelCamera& c = level_.camera;
        SceneObject& o = e_.createObject(levelNames::kLevelCamera);
        o.transform().setPosition(c.position);
        o.transform().setEulerAngles({c.tilt, c.turn, 0.0f});
        camera_ = &o.addComponent<Camera>();
        camera_->setFieldOfView(c.fieldOfView);
        camera_->setBackgroundColor(c.background);
        camera_->setClearFlags(Camera::ClearFlags::Sky);
        addSceneLight(e_, areaLight(levels::areaOf(level_.level)), c.turn);
        return o;
    }

    void buildCamera() {
        const LevelCamera& c = level_.camera;
        SceneObject& o = placeCamera();
        o.setTag(Camera::kMainCameraTag);
        o.addComponent<AudioListener>();

        clc_ = &o.addComponent<CameraLevelControl>();
        clc_->control = *control_;
        clc_->nomove = c.nomove;
        clc_->leftLimitDistance = c.leftLimitDistance;
        clc_->rightLimitDistance = c.rightLimitDistance;
        clc_->cameraLimitLower = c.cameraLimitLower;
        clc_->cameraLimitUpper = c.cameraLimitUpper;
        // The walls: invisible, placed beside the start by the camera control.
        auto wall = [&](const char* name, int layer) -> SceneObject& {
            SceneObject& w = e_.createObject(name);
            w.setLayer(layer);
            w.transform().setPosition(c.position);
            w.addComponent<BoxCollider>(kWallSize);
            return w;
        };
        clc_->leftLimitStop = wall(levelNames::kLeftWall, layers::kLeftWall);
        clc_->rightLimitStop = wall(levelNames::kRightWall, layers::kRightWall);

        SceneObject& group = e_.createObject(levelNames::kEndDogs, &o.transform());
        group.setActive(false);
        clc_->endDogs = group;
        clc_->endDog = Prefab("End Dog", [](Engine& en, Transform* parent) -> SceneObject& {
            DogLook look = dogLook(en.random().range(0, 6));
            look.size = kEndDogSize;
            DogParts dog = buildDog(en, "End Dog", look, parent);
            dog.root->addComponent<EndDogAnimations>();
            return *dog.root;
        });
    }

    void buildScenery() {
        scenery_ = &e_.createObject(levelNames::kScenery);
        for (const LevelProp& p : level_.props) {
            PropParts parts = buildProp(e_, p.kind, p.name, p.variant, &scenery_->transform());
            if (!parts.root) {
                e_.log().error("level " + std::to_string(level_.level) + ": prop \"" + p.name + "\" of kind \"" +
                               p.kind + "\" could not be built");
                continue;
            }
            Transform& t = parts.root->transform();
            t.setPosition(p.position);
            t.setRotation(turnAboutY(p.turn));
            t.setLocalScale(p.scale);
            // A sticker on a sign: the sign itself carries the sticker's
            // name, so a tap on it is a tap on the sticker.
            if (parts.sign && isStickerName(p.name)) {
                parts.root->setName(p.kind + " (sign sticker)");
                parts.sign->setName(p.name);
            }
            props_[p.name] = parts;
        }
    }

    void buildPaths() {
        SceneObject& group = e_.createObject("Paths");
        for (const LevelPath& p : level_.paths) {
            SceneObject& o = e_.createObject(p.name, &group.transform());
            WaypointLine& line = o.addComponent<WaypointLine>();
            line.points = p.points;
            line.useWorldSpace = true;
            paths_[p.name] = &line;
        }
    }

    bool isStickerName(const std::string& name) const {
        for (const std::string& base : level_.stickerNamesToFind)
            if (name.size() == base.size() + 3 && name.compare(0, base.size() + 1, base + "_") == 0 &&
                std::isdigit(static_cast<unsigned char>(name[base.size() + 1])) &&
                std::isdigit(static_cast<unsigned char>(name[base.size() + 2])))
                return true;
        return false;
    }

    // A follower on its path (its turn, stop and advance rules).
    void followPath(FollowWaypointsControl& f, const std::string& path, bool stopAtEnd = false) {
        if (path.empty()) return;
        auto it = paths_.find(path);
        if (it == paths_.end()) return;
        f.waypoints = *it->second;
        const LevelPath* p = level_.findPath(path);
        f.stopAtEndOfPath = stopAtEnd || (p && p->stopAtEnd);
        f.nextWaypoint = pointAhead(f, it->second->points);
    }

    // The path point most straight ahead of a follower as it stands, so it
    // sets off the way it faces instead of turning round for the first point.
    static std::int32_t pointAhead(const FollowWaypointsControl& f, const std::vector<Vector3>& points) {
        const Transform& t = f.sceneObject().transform();
        const Vector3 at = t.position();
        Vector3 ahead = t.forward();
        ahead.y = 0.0f;
        std::int32_t best = 0;
        float bestScore = -2.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            Vector3 to = points[i] - at;
            to.y = 0.0f;
            const float d = glm::length(to);
            if (d <= f.wayPointAdvanceDistance) continue;
            const float score = glm::dot(ahead, to / d);
            if (score > bestScore) {
                bestScore = score;
                best = static_cast<std::int32_t>(i);
            }
        }
        return best;
    }

    void buildCatalogue() {
        SceneObject& o = e_.createObject(levelNames::kObjectsToFind);
        otf_ = &o.addComponent<ObjectsToFindControl>();
        otf_->control = *control_;
        otf_->stickerNamesToFind = level_.stickerNamesToFind;
        otf_->pickupEffects = levelPickupEffects();
        const Sound finds[4] = {Sound::FoundDog1, Sound::FoundDog2, Sound::FoundDog3, Sound::LevelCleared};
        const char* findNames[4] = {"Found Dog Sound 1", "Found Dog Sound 2", "Found Dog Sound 3",
                                    "Level Cleared Sound"};
        for (int i = 0; i < 4; ++i) {
            AudioSource& s = soundObject(e_, findNames[i], &o.transform(), finds[i], true);
            s.sceneObject().setActive(false);
            otf_->soundEffects.emplace_back(s.sceneObject());
        }
        AudioSource& music = soundObject(e_, levelNames::kMusic, &o.transform(), Sound::LevelMusic, true, true);
        music.setVolume(0.6f);
        otf_->music = music.sceneObject();
        otf_->haptics = std::make_shared<services::LoggedHaptics>(e_.log());
    }

    void buildDogs() {
        SceneObject& group = e_.createObject("Dogs");
        for (const LevelDog& d : level_.dogs) {
            DogParts dog = buildDog(e_, d.name, dogLook(d.look), &group.transform());
            SceneObject& root = *dog.root;
            root.transform().setPosition(d.position);
            root.transform().setRotation(turnAboutY(d.turn));
            root.addComponent<SphereCollider>(kDogTapRadius, Vector3(0.0f, dogLook(d.look).size * 0.5f, 0.0f));
            FollowWaypointsControl& f = root.addComponent<FollowWaypointsControl>();
            f.control = *control_;
            f.isDog = true;
            f.dogMesh = *dog.body;
            if (dog.leftEar) f.dogLeftEar = *dog.leftEar;
            if (dog.rightEar) f.dogRightEar = *dog.rightEar;
            f.speed = d.speed;
            f.dogAnimation1 = d.idleAction1;
            f.dogAnimation2 = d.idleAction2;
            followPath(f, d.path);
            // A dog on a path walks it: its feet carry it, its follower steers.
            walkByAnimation(dog, d.speed > 0.0f && !d.path.empty());
            if (!d.door.empty()) f.hiddenBehindDoor = doorOf(d.door, d.name);
            otf_->objectsToFind.emplace_back(root);
        }
    }

    // The hinge on the door of prop `propName`, made on first use.
    Ref<HingeControl> doorOf(const std::string& propName, const std::string& dogName) {
        auto it = props_.find(propName);
        if (it == props_.end() || !it->second.door) {
            e_.log().error("level " + std::to_string(level_.level) + ": " + dogName + " hides behind \"" + propName +
                           "\", which has no door; the dog stands in the open");
            return {};
        }
        SceneObject& door = *it->second.door;
        if (HingeControl* h = door.getComponent<HingeControl>()) return *h;
        if (!door.getComponent<Animator>()) door.addComponent<Animator>(doorController());
        HingeControl& h = door.addComponent<HingeControl>();
        h.doorToOpenAnimationName = kDoorOpenState;
        h.doorToCloseAnimationName = kDoorCloseState;
        h.openDoorSound = soundObject(e_, propName + " Door Open Sound", &door.transform(), Sound::DoorOpen, false);
        h.closeDoorSound = soundObject(e_, propName + " Door Close Sound", &door.transform(), Sound::DoorClose, false);
        return h;
    }

    void buildWalkers() {
        SceneObject& group = e_.createObject("People");
        // One holder of the cheering animation for everyone.
        SceneObject& holder = e_.createObject("Cheer Holder", &group.transform());
        Animator& cheer = holder.addComponent<Animator>(cheerController());
        cheer.setEnabled(false);
        for (const LevelWalker& w : level_.walkers) {
            SceneObject& person = buildPerson(e_, w.name, personLook(w.look), &group.transform());
            person.setTag(names::kCharactersTag);
            person.transform().setPosition(w.position);
            person.transform().setRotation(turnAboutY(w.turn));
            if (!control_) continue;
            FollowWaypointsControl& f = person.addComponent<FollowWaypointsControl>();
            f.control = *control_;
            f.isHumanoid = true;
            f.cheer = cheer;
            f.speed = w.speed;
            f.isRunning = w.running;
            f.followTerrain = w.followTerrain;
            f.wayPointAdvanceDistance = 1.0f;
            followPath(f, w.path, w.stopAtEnd);
        }
    }

    void buildVehicles() {
        SceneObject& group = e_.createObject("Traffic");
        for (const LevelVehicle& v : level_.vehicles) {
            PropParts parts = buildProp(e_, v.kind, v.name, v.look, &group.transform());
            if (!parts.root) continue;
            SceneObject& car = *parts.root;
            car.transform().setPosition(v.position);
            car.transform().setRotation(turnAboutY(v.turn));
            if (!control_) continue;
            FollowWaypointsControl& f = car.addComponent<FollowWaypointsControl>();
            f.control = *control_;
            f.speed = v.speed;
            f.followTerrain = v.followTerrain;
            f.isCameraVehicle = v.isCameraVehicle;
            for (SceneObject* w : parts.wheels)
                if (w != parts.frontLeftWheel && w != parts.frontRightWheel) f.wheels.emplace_back(*w);
            if (parts.frontLeftWheel && parts.frontRightWheel) {
                f.steerLeftWheel = *parts.frontLeftWheel;
                f.steerRightWheel = *parts.frontRightWheel;
                // The steering wheel turns with the front wheels.
                SceneObject& steering = e_.createObject(v.name + " Steering", &car.transform());
                steering.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
                f.steerManTurn = steering;
            }
            followPath(f, v.path);
        }
    }

    // The magnifying glass, hidden until the player takes it: a lens on the
    // camera's near plane showing what the magnifier camera draws.
    void buildGlass() {
        Transform& cam = camera_->transform();
        SceneObject& magCam = e_.createObject(levelNames::kMagCamera, &cam);
        Camera& mc = magCam.addComponent<Camera>();
        TexturePtr picture = Texture::renderTarget(kMagTexturePixels, kMagTexturePixels, "Mag Glass View");
        mc.setTargetTexture(picture);
        mc.setFieldOfView(12.1f);
        mc.setDepth(-1.0f);
        mc.setBackgroundColor(level_.camera.background);
        mc.setClearFlags(Camera::ClearFlags::Sky);
        magCam.setActive(false);
        control_->magCamera = mc;

        SceneObject& glass = e_.createObject(levelNames::kMagGlass, &cam);
        glass.transform().setLocalPosition({0.0f, 0.0f, camera_->nearClipPlane() + 0.05f});
        glass.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        glass.transform().setLocalScale({-0.1f, 0.0001f, 0.1f});
        glass.addComponent<MeshRenderer>(lensMesh(), Material::create("Mag Glass", Color::white().withAlpha(0.0f),
                                                                       ShaderKind::Unlit, picture));
        // The rim: a picture in its x-y plane, laid into the lens's plane
        // and facing the camera; the HUD dresses it in the chosen design.
        SceneObject& surround = e_.createObject("Mag Glass Surround", &glass.transform());
        surround.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        surround.addComponent<MeshRenderer>(primitives::quad(Vector2(kRimSize)),
                                            Material::create("Mag Glass Surround", Color::white().withAlpha(0.0f),
                                                             ShaderKind::Unlit));
        SceneObject& centre = e_.createObject("Mag Glass Center", &glass.transform());
        SceneObject& edge = e_.createObject("Mag Glass Edge", &glass.transform());
        edge.transform().setLocalPosition({kLensDiameter / 2.0f, 0.0f, 0.0f});
        glass.setActive(false);
        control_->magGlass = glass;
        control_->magGlassSurround = surround;
        control_->magGlassCenter = centre;
        control_->magGlassEdge = edge;
    }

    void buildControl() {
        Control& c = *control_;
        c.sceneObject().addComponent<BackKeyControl>();
        c.levelNumber = level_.level;
        c.titleOn = level_.titleOn;
        c.tutorialOn = level_.tutorialOn;
        c.isDoggyVersion = level_.isDoggyVersion;
        c.cameraLevel = *camera_;
        c.mainCamera = *camera_;
        c.otfLevel = *otf_;
        c.otrans = Material::create("See-through", Color::rgb8(255, 255, 255, 70), ShaderKind::Transparent);
        Transform& t = c.sceneObject().transform();
        c.whistle = soundObject(e_, "Whistle", &t, Sound::Whistle, false);
        c.bark = soundObject(e_, "Bark", &t, Sound::Bark, false);
        // A level built on its own (a check, a test) reports nothing.
        c.analytics = options_.analytics;
    }

    // The first level opens with the title: a dog runs across in front of
    // the camera with the glass behind it, the pack runs back, the title
    // shows, and the sky-coloured screen in front of the level fades away.
    void buildTitleSequence() {
        Transform& cam = camera_->transform();
        SceneObject& group = e_.createObject("Title Sequence", &cam);
        group.transform().setLocalPosition({0.0f, -0.7f, 4.0f});
        group.transform().setLocalEulerAngles({-level_.camera.tilt, 0.0f, 0.0f});
        SceneObject& guardObject = e_.createObject("Title Sequence Guard");
        TitleSequenceGuard& guard = guardObject.addComponent<TitleSequenceGuard>();
        guard.playing = [control = Ref<Control>(*control_)] { return control && control->titleOn; };
        TitleDogControl& tdc = buildTitlePack(e_, group.transform(), true);
        SceneObject& sky = e_.createObject("Title Background", &cam);
        sky.transform().setLocalPosition({0.0f, 0.0f, 8.0f});
        sky.addComponent<MeshRenderer>(primitives::quad({40.0f, 24.0f}),
                                       Material::create("Title Background", level_.camera.background,
                                                        ShaderKind::Unlit));
        tdc.backgroundGraphic = sky;
        control_->tdc = tdc;
        guard.parts = {Ref<SceneObject>(group), Ref<SceneObject>(sky)};
    }

    Engine& e_;
    const LevelFile& level_;
    const LevelSceneOptions& options_;
    Control* control_ = nullptr;
    Camera* camera_ = nullptr;
    CameraLevelControl* clc_ = nullptr;
    ObjectsToFindControl* otf_ = nullptr;
    SceneObject* scenery_ = nullptr;
    std::map<std::string, PropParts> props_;
    std::map<std::string, WaypointLine*> paths_;
};

}  // namespace

void buildLevelScene(Engine& e, const LevelFile& level, const LevelSceneOptions& options) {
    Engine::BuildScope scope(e);
    Builder(e, level, options).build();
}

void buildLevelView(Engine& e, const LevelFile& level) {
    Engine::BuildScope scope(e);
    const LevelSceneOptions none;
    Builder(e, level, none).buildView();
}

}  // namespace Quillon::content

namespace Quillon::content {

bool buildLevelSceneFromFile(engine::Engine& e, std::string_view fileName, std::string_view text,
                             const std::string& title, const LevelSceneOptions& options) {
    const LevelFileResult read = readLevelFile(fileName, text);
    if (!read) {
        e.log().error(read.error + "; " + title + " stays a stand-in");
        buildPlaceholderScene(e, title);
        return false;
    }
    buildLevelScene(e, *read.level, options);
    return true;
}

}  // namespace Quillon::content
