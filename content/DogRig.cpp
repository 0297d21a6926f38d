#include "content/DogRig.h"

#include <array>
#include <cmath>

#include "content/RigParts.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "motion/DogAnimation.h"

namespace Quillon::content {

namespace {

using namespace rig;

using engine::Color;
using engine::Vector3;

// Shared meshes: every part is one of these, scaled.
const engine::MeshPtr& collarMesh() { return roundMesh(); }
const engine::MaterialPtr& darkMaterial() {
    static const engine::MaterialPtr m = engine::Material::create("DogNose", Color::rgb8(25, 20, 20));
    return m;
}
const engine::MaterialPtr& eyeShineMaterial() {
    static const engine::MaterialPtr m = engine::Material::create("DogEyeShine", Color::rgb8(250, 250, 245));
    return m;
}
const engine::MaterialPtr& collarMaterial() {
    static const engine::MaterialPtr m = engine::Material::create("DogCollar", Color::rgb8(200, 40, 50));
    return m;
}

// The rig's moving joints, kept on the root so the animation set finds them
// without a search every frame.
class DogJoints : public engine::Component {
public:
    DogJoints() { wantsUpdate_ = false; }
    engine::Ref<engine::SceneObject> body, head, tail;
    std::array<engine::Ref<engine::SceneObject>, 4> legs;  // front left, front right, hind left, hind right
    float size = 0.6f;
    float bodyHeight = 0.0f;
    // The walk carries the dog forward (see walkByAnimation).
    bool rootMotion = false;
};

// Where every joint should be at this moment of the current action.
struct DogPose {
    Vector3 bodyOffset{0.0f};  // from the standing body height
    Vector3 body{0.0f};        // Euler degrees
    Vector3 head{0.0f};
    Vector3 tail{35.0f, 0.0f, 0.0f};
    std::array<Vector3, 4> legs{};
};

float wave(float t, float period, float phase = 0.0f) { return std::sin((t / period + phase) * kTau); }

DogPose actionPose(int action, float t, float s) {
    DogPose p;
    // A slow breath and a lazy wag underneath every still pose.
    p.bodyOffset.y = 0.008f * s * wave(t, 2.4f);
    p.tail.y = 12.0f * wave(t, 1.6f);
    switch (action) {
        case 1:  // sit: hind legs folded under, chest up, front legs straight
            p.body.x = -28.0f;
            p.bodyOffset.y -= 0.2f * s;
            p.bodyOffset.z = -0.08f * s;
            p.legs[0].x = p.legs[1].x = 28.0f;
            p.legs[2].x = p.legs[3].x = -75.0f;
            p.head.x = 15.0f;
            p.tail = {-5.0f, 18.0f * wave(t, 0.8f), 0.0f};
            break;
        case 2:  // look about: the head turns from side to side
            p.head.y = 50.0f * wave(t, 2.6f);
            p.head.x = -12.0f + 8.0f * wave(t, 1.3f);
            p.head.z = 10.0f * wave(t, 2.6f, 0.25f);
            break;
        case 4:  // play bow: chest down, front legs stretched out, tail wagging high
            p.body.x = 20.0f;
            p.bodyOffset.y -= 0.1f * s;
            p.legs[0].x = p.legs[1].x = -62.0f;
            p.legs[2].x = p.legs[3].x = -20.0f;
            p.head.x = -30.0f;
            p.tail = {60.0f, 35.0f * wave(t, 0.35f), 0.0f};
            break;
        case 10: {  // jump: hops on the spot, legs tucked in the air
            const float air = std::max(0.0f, wave(t, 0.9f));
            p.bodyOffset.y += 0.55f * s * air;
            p.body.x = -12.0f * wave(t, 0.9f, 0.25f);
            p.legs[0].x = p.legs[1].x = -45.0f * air;
            p.legs[2].x = p.legs[3].x = 45.0f * air;
            p.tail.x = 55.0f;
            break;
        }
        case 11: {  // spin: chases its tail round and round
            p.body.y = std::fmod(t / 1.1f, 1.0f) * 360.0f;
            p.bodyOffset.y += 0.08f * s * std::abs(wave(t, 0.55f));
            p.head.y = -25.0f;
            p.tail = {50.0f, 30.0f, 0.0f};
            const float step = 20.0f * wave(t, 0.275f);
            p.legs[0].x = p.legs[3].x = step;
            p.legs[1].x = p.legs[2].x = -step;
            break;
        }
        case 12: {  // roll: lies down, legs tucked, and rolls over and over
            p.body.z = std::fmod(t / 1.4f, 1.0f) * 360.0f;
            p.bodyOffset.y -= 0.3f * s;
            p.legs[0].x = p.legs[1].x = -80.0f;
            p.legs[2].x = p.legs[3].x = 80.0f;
            p.tail = {0.0f, 0.0f, 0.0f};
            break;
        }
        default:  // rest: stands, breathing, the head nodding a little
            p.head.x = 3.0f * wave(t, 2.4f, 0.1f);
            break;
    }
    return p;
}

// Legs swing in diagonal pairs at a walk; at a run front and hind pairs
// bound together and the body rocks.
void addGait(DogPose& p, float movement, float t, float s) {
    const bool run = movement >= 4.0f;
    const float cycle = run ? 3.0f : 1.0f;  // animator seconds per stride
    const float swing = run ? 45.0f : 28.0f;
    const float ph = t / cycle;
    if (run) {
        p.legs[0].x = swing * std::sin(ph * kTau);
        p.legs[1].x = swing * std::sin((ph + 0.12f) * kTau);
        p.legs[2].x = -swing * std::sin(ph * kTau);
        p.legs[3].x = -swing * std::sin((ph + 0.12f) * kTau);
        p.body.x = 7.0f * std::sin((ph + 0.25f) * kTau);
        p.bodyOffset.y = 0.07f * s * std::abs(std::sin(ph * kTau));
        p.tail = {20.0f, 8.0f * std::sin(ph * 2.0f * kTau), 0.0f};
    } else {
        p.legs[0].x = p.legs[3].x = swing * std::sin(ph * kTau);
        p.legs[1].x = p.legs[2].x = -swing * std::sin(ph * kTau);
        p.bodyOffset.y = 0.025f * s * std::abs(std::sin(ph * kTau));
        p.head.x = 4.0f * std::sin(ph * 2.0f * kTau);
        p.tail = {40.0f, 20.0f * std::sin(ph * kTau), 0.0f};
    }
}

// Ready to pounce: low at the front, legs bent, tail up.
void crouch(DogPose& p, float t, float s) {
    p.bodyOffset.y -= 0.18f * s;
    p.body.x += 10.0f;
    p.legs[0].x += -35.0f;
    p.legs[1].x += -35.0f;
    p.legs[2].x += 30.0f;
    p.legs[3].x += 30.0f;
    p.head.x = -12.0f;
    p.tail = {65.0f, 25.0f * wave(t, 0.3f), 0.0f};
}

class DogAnimationSet : public engine::AnimationSet {
public:
    void apply(engine::Animator& animator, float seconds) override {
        DogJoints* j = animator.sceneObject().getComponent<DogJoints>();
        if (!j || seconds <= 0.0f) return;
        const float t = animator.stateTime();
        const float s = j->size;
        const float movement = animator.getFloat(dogAnimation::kMovement);
        DogPose p;
        if (movement > 0.0f)
            addGait(p, movement, t, s);
        else
            p = actionPose(animator.getInteger(dogAnimation::kActionType), t, s);
        if (animator.getBool(dogAnimation::kAttackReady)) crouch(p, t, s);

        const float k = 1.0f - std::exp(-seconds * 12.0f);
        if (engine::SceneObject* body = j->body.get()) {
            engine::Transform& bt = body->transform();
            const Vector3 target = Vector3{0.0f, j->bodyHeight, 0.0f} + p.bodyOffset;
            bt.setLocalPosition(glm::mix(bt.localPosition(), target, k));
            ease(body, p.body, k);
        }
        ease(j->head.get(), p.head, k);
        ease(j->tail.get(), p.tail, k);
        for (std::size_t i = 0; i < 4; ++i) ease(j->legs[i].get(), p.legs[i], k);

        // The feet carry the dog forward at its movement value in units a
        // second, whatever speed the walk cycle plays at.
        if (j->rootMotion && movement > 0.0f && animator.speed() > 0.0f) {
            engine::Transform& root = animator.sceneObject().transform();
            root.setPosition(root.position() + root.forward() * (movement * seconds / animator.speed()));
        }
    }
};

}  // namespace

DogLook dogLook(int index) {
    static const std::array<DogLook, 8> looks{{
        {Color::rgb8(200, 150, 90), Color::rgb8(90, 60, 40), 0.6f},     // tan with brown ears
        {Color::rgb8(245, 240, 230), Color::rgb8(40, 35, 35), 0.6f},    // white with black patches
        {Color::rgb8(60, 45, 35), Color::rgb8(190, 140, 80), 0.6f},     // dark brown with tan
        {Color::rgb8(235, 190, 100), Color::rgb8(250, 235, 200), 0.6f}, // golden
        {Color::rgb8(130, 130, 140), Color::rgb8(245, 245, 245), 0.6f}, // grey with white
        {Color::rgb8(30, 30, 32), Color::rgb8(200, 120, 60), 0.6f},     // black and tan
        {Color::rgb8(180, 90, 40), Color::rgb8(250, 245, 235), 0.6f},   // russet with white
        {Color::rgb8(225, 210, 180), Color::rgb8(120, 80, 50), 0.6f},   // cream with brown
    }};
    const int n = static_cast<int>(looks.size());
    return looks[static_cast<std::size_t>(((index % n) + n) % n)];
}

void walkByAnimation(const DogParts& dog, bool on) {
    if (!dog.root) return;
    if (auto* j = dog.root->getComponent<DogJoints>()) j->rootMotion = on;
}

engine::AnimatorControllerPtr dogController() {
    static const engine::AnimatorControllerPtr c = [] {
        auto ctl = std::make_shared<engine::AnimatorController>("Dog");
        ctl->addState("Idle")
            .addInteger(dogAnimation::kActionType)
            .addInteger(dogAnimation::kAttackType)
            .addFloat(dogAnimation::kMovement)
            .addBool(dogAnimation::kAttackReady)
            .setAnimationSet(std::make_shared<DogAnimationSet>());
        return ctl;
    }();
    return c;
}

DogParts buildDog(engine::Engine& e, const std::string& name, const DogLook& look, engine::Transform* parent) {
    const float s = look.size > 0.0f ? look.size : 0.6f;
    const auto coat = engine::Material::create(name + " coat", look.coat);
    const auto patch = engine::Material::create(name + " patch", look.patch);

    DogParts p;
    p.root = &e.createObject(name, parent);
    auto& joints = p.root->addComponent<DogJoints>();
    joints.size = s;
    joints.bodyHeight = 0.68f * s;

    // The body's origin is the middle of the chest and belly: it turns
    // about there when the dog rolls, spins and bows.
    engine::SceneObject& body = joint(e, "Body", p.root->transform(), {0.0f, joints.bodyHeight, 0.0f});
    p.body = &body;
    joints.body = body;
    engine::Transform& b = body.transform();
    part(e, "Torso", b, ballMesh(), coat, {0.0f, 0.0f, 0.0f}, {0.34f * s, 0.34f * s, 0.86f * s});
    part(e, "Chest", b, ballMesh(), coat, {0.0f, 0.04f * s, 0.26f * s}, {0.34f * s, 0.36f * s, 0.36f * s});
    part(e, "Patch", b, ballMesh(), patch, {0.04f * s, 0.11f * s, -0.12f * s}, {0.26f * s, 0.14f * s, 0.34f * s});

    const char* legNames[4] = {"LegFrontLeft", "LegFrontRight", "LegHindLeft", "LegHindRight"};
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -0.1f : 0.1f) * s;
        const float z = (i < 2 ? 0.28f : -0.28f) * s;
        engine::SceneObject& leg = joint(e, legNames[i], b, {x, -0.06f * s, z});
        // The leg reaches from its hip down to the ground.
        part(e, "Leg", leg.transform(), limbMesh(), coat, {0.0f, -0.3f * s, 0.0f}, {0.13f * s, 0.31f * s, 0.13f * s});
        part(e, "Paw", leg.transform(), ballMesh(), i < 2 ? coat : patch, {0.0f, -0.58f * s, 0.025f * s},
             {0.12f * s, 0.08f * s, 0.15f * s});
        joints.legs[static_cast<std::size_t>(i)] = leg;
    }

    part(e, "Collar", b, collarMesh(), collarMaterial(), {0.0f, 0.14f * s, 0.36f * s},
         {0.23f * s, 0.025f * s, 0.23f * s}, {60.0f, 0.0f, 0.0f});

    engine::SceneObject& head = joint(e, "Head", b, {0.0f, 0.2f * s, 0.42f * s});
    joints.head = head;
    engine::Transform& h = head.transform();
    part(e, "Skull", h, ballMesh(), coat, {0.0f, 0.08f * s, 0.04f * s}, {0.34f * s, 0.33f * s, 0.35f * s});
    part(e, "Snout", h, boxMesh(), coat, {0.0f, 0.02f * s, 0.24f * s}, {0.17f * s, 0.14f * s, 0.2f * s});
    part(e, "Nose", h, ballMesh(), darkMaterial(), {0.0f, 0.07f * s, 0.34f * s}, {0.09f * s, 0.07f * s, 0.06f * s});
    for (int side = -1; side <= 1; side += 2) {
        const float x = static_cast<float>(side) * 0.085f * s;
        part(e, side < 0 ? "EyeLeft" : "EyeRight", h, ballMesh(), darkMaterial(), {x, 0.14f * s, 0.19f * s},
             Vector3{0.07f * s});
        part(e, "Shine", h, ballMesh(), eyeShineMaterial(), {x + 0.01f * s, 0.155f * s, 0.225f * s},
             Vector3{0.02f * s});
    }
    // Ears hang from the top of the head; the ear joint rests turned 25
    // degrees about z (where the waypoint follower flaps them about), the
    // flap inside it leans outwards.
    for (int side = -1; side <= 1; side += 2) {
        engine::SceneObject& ear = joint(e, side < 0 ? "EarLeft" : "EarRight", h,
                                         {static_cast<float>(side) * 0.15f * s, 0.2f * s, 0.02f * s},
                                         {0.0f, 0.0f, 25.0f});
        const float lean = side < 0 ? -40.0f : -10.0f;
        const float r = lean * engine::Mathf::Deg2Rad;
        part(e, "Flap", ear.transform(), ballMesh(), patch, {std::sin(r) * 0.1f * s, -std::cos(r) * 0.1f * s, 0.0f},
             {0.06f * s, 0.26f * s, 0.14f * s}, {0.0f, 0.0f, lean});
        (side < 0 ? p.leftEar : p.rightEar) = &ear;
    }

    engine::SceneObject& tail = joint(e, "Tail", b, {0.0f, 0.1f * s, -0.4f * s}, {35.0f, 0.0f, 0.0f});
    joints.tail = tail;
    part(e, "TailBase", tail.transform(), limbMesh(), coat, {0.0f, 0.0f, -0.13f * s},
         {0.07f * s, 0.14f * s, 0.07f * s}, {90.0f, 0.0f, 0.0f});
    part(e, "TailTip", tail.transform(), ballMesh(), patch, {0.0f, 0.0f, -0.27f * s}, Vector3{0.08f * s});

    p.root->addComponent<engine::Animator>(dogController());
    return p;
}

}  // namespace Quillon::content
