/*
 * Builds jointed people out of primitive meshes and poses them whenever their animator applies its
 * set. buildPerson makes the joint tree, records it in a PersonJoints on the root and adds an
 * Animator with the walking controller; the sets find that component again through the animator's
 * own object. One controller and its one set serve all the people, so what differs between them
 * (walking blend, last position, height) is kept in PersonJoints and must not move into the set.
 * Poses are targets to ease towards, so a change of controller blends on from the pose that
 * stands.
 */
#include "content/PersonRig.h"

#include <array>
#include <cmath>

#include "content/RigParts.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace Quillon::content {

namespace {

using namespace rig;

using engine::Color;
using engine::Vector3;

// One stride (two steps) takes this long in animator time; the waypoint
// follower sets the animator's speed from the walking pace.
constexpr float kStrideSeconds = 1.0f;
// One cheering hop, in animator time (the follower cheers at 0.4 speed).
constexpr float kHopSeconds = 0.5f;

const engine::MaterialPtr& darkMaterial() {
    static const engine::MaterialPtr m = engine::Material::create("PersonEyes", Color::rgb8(30, 25, 25));
    return m;
}
const engine::MaterialPtr& shoeMaterial() {
    static const engine::MaterialPtr m = engine::Material::create("PersonShoes", Color::rgb8(45, 35, 30));
    return m;
}

// The person's joints, kept on the root for the animation sets.
class PersonJoints : public engine::Component {
public:
    PersonJoints() { wantsUpdate_ = false; }
    engine::Ref<engine::SceneObject> body, head, leftArm, rightArm, leftLeg, rightLeg;
    float height = 1.8f;
    float hipHeight = 0.0f;
    // Whether the person moved lately (0 standing, 1 walking), eased; and
    // where the root was when last posed.
    float walking = 0.0f;
    Vector3 lastPosition{0.0f};
    // False until WalkSet has run once. Without it the first comparison would be with the zero in
    // lastPosition, and a person placed elsewhere would begin with a walking step.
    bool posed = false;
};

// Moves the body the fraction k of the way to its rest height plus lift, and its x and z towards
// 0. At height 1.8 the rest height is 0.864, so a lift of 0.324 aims at y = 1.188.
void easeBody(PersonJoints& j, float lift, float k) {
    if (engine::SceneObject* body = j.body.get()) {
        engine::Transform& t = body->transform();
        t.setLocalPosition(glm::mix(t.localPosition(), Vector3{0.0f, j.hipHeight + lift, 0.0f}, k));
    }
}

// Walks while the person moves (the follower moves the root), and stands
// breathing, arms relaxed, while it does not.
class WalkSet : public engine::AnimationSet {
public:
    void apply(engine::Animator& animator, float seconds) override {
        PersonJoints* j = animator.sceneObject().getComponent<PersonJoints>();
        // A step of no time leaves before lastPosition is touched, so a move made meanwhile still
        // counts at the next real step.
        if (!j || seconds <= 0.0f) return;
        const Vector3 here = animator.sceneObject().transform().position();
        // The limit is a distance per call, not a speed: a move of 0.0001 units or less since the
        // last call counts as standing.
        const bool moving = j->posed && glm::distance(here, j->lastPosition) > 1e-4f;
        j->lastPosition = here;
        j->posed = true;
        // The exponential keeps the easing independent of the frame rate: two steps of half the
        // time leave the same remainder as one whole step. A step of 1/60 s gives a k of about
        // 0.15, and a long one nears 1 without passing the target.
        const float k = 1.0f - std::exp(-seconds * 10.0f);
        j->walking += ((moving ? 1.0f : 0.0f) - j->walking) * k;

        const float t = animator.stateTime();
        const float w = j->walking;
        const float step = std::sin(t / kStrideSeconds * kTau);
        const float breath = std::sin(t / 3.0f * kTau);
        // At a quarter stride (t = 0.25) step is 1, so with w = 1 the left leg aims at 30 and the
        // right at -30, while each arm goes against the leg of its own side, left -28 and right
        // 28. As w falls to 0 the swing fades out and the breathing takes over.
        const float legSwing = 30.0f * step * w;
        const float armSwing = 28.0f * step * w;
        ease(j->leftLeg.get(), {legSwing, 0.0f, 0.0f}, k);
        ease(j->rightLeg.get(), {-legSwing, 0.0f, 0.0f}, k);
        ease(j->leftArm.get(), {-armSwing, 0.0f, -4.0f - 2.0f * breath * (1.0f - w)}, k);
        ease(j->rightArm.get(), {armSwing, 0.0f, 4.0f + 2.0f * breath * (1.0f - w)}, k);
        ease(j->head.get(), {2.0f * breath * (1.0f - w), 0.0f, 0.0f}, k);
        // abs(step) gives two rises in a stride, one for each step. At height 1.8 the walking bob
        // peaks at 0.036 and the standing breath at 0.0072.
        const float bob = 0.02f * j->height * std::abs(step) * w + 0.004f * j->height * breath * (1.0f - w);
        easeBody(*j, bob, k);
    }
};

// Jumps for joy and waves both arms high.
class CheerSet : public engine::AnimationSet {
public:
    void apply(engine::Animator& animator, float seconds) override {
        PersonJoints* j = animator.sceneObject().getComponent<PersonJoints>();
        if (!j || seconds <= 0.0f) return;
        // A faster pull than in WalkSet, about 0.34 for 1/60 s, since a hop lasts only half a
        // second and a slow one would flatten it.
        const float k = 1.0f - std::exp(-seconds * 25.0f);
        const float t = animator.stateTime();
        // The sine's negative half is cut to 0, so each hop is half in the air and half on the
        // ground: at t = 0.125 air is 1, and from 0.25 to 0.5 it stays 0.
        const float air = std::max(0.0f, std::sin(t / kHopSeconds * kTau));
        // Two waves to a hop. Both arms get the same offset, so they sway to the same side rather
        // than mirror each other: at t = 0.0625 the left aims at -125 and the right at 175.
        const float waveArms = 25.0f * std::sin(t / kHopSeconds * 2.0f * kTau);
        ease(j->leftArm.get(), {-10.0f, 0.0f, -150.0f + waveArms}, k);
        ease(j->rightArm.get(), {-10.0f, 0.0f, 150.0f + waveArms}, k);
        ease(j->leftLeg.get(), {-20.0f * air, 0.0f, -4.0f}, k);
        ease(j->rightLeg.get(), {-20.0f * air, 0.0f, 4.0f}, k);
        ease(j->head.get(), {-15.0f, 0.0f, 0.0f}, k);
        easeBody(*j, 0.18f * j->height * air, k);
    }
};

engine::AnimatorControllerPtr makeController(const char* name, const char* state,
                                             std::shared_ptr<engine::AnimationSet> set) {
    auto ctl = std::make_shared<engine::AnimatorController>(name);
    ctl->addState(state).setAnimationSet(std::move(set));
    return ctl;
}

}  // namespace

PersonLook personLook(int index) {
    struct Palette {
        Color shirt, trousers, skin, hair;
        float height;
    };
    static const std::array<Palette, 8> palettes{{
        {Color::rgb8(60, 110, 200), Color::rgb8(50, 50, 70), Color::rgb8(230, 190, 160), Color::rgb8(70, 45, 30), 1.8f},
        {Color::rgb8(220, 70, 60), Color::rgb8(40, 60, 110), Color::rgb8(160, 110, 80), Color::rgb8(20, 15, 15), 1.7f},
        {Color::rgb8(250, 200, 60), Color::rgb8(90, 70, 50), Color::rgb8(240, 200, 175), Color::rgb8(220, 180, 90), 1.65f},
        {Color::rgb8(70, 170, 100), Color::rgb8(60, 60, 60), Color::rgb8(110, 75, 55), Color::rgb8(25, 20, 20), 1.85f},
        {Color::rgb8(170, 80, 170), Color::rgb8(30, 30, 40), Color::rgb8(225, 180, 150), Color::rgb8(150, 60, 30), 1.7f},
        {Color::rgb8(240, 240, 240), Color::rgb8(70, 90, 140), Color::rgb8(200, 150, 115), Color::rgb8(60, 40, 25), 1.75f},
        {Color::rgb8(250, 130, 40), Color::rgb8(50, 45, 40), Color::rgb8(235, 195, 170), Color::rgb8(190, 190, 195), 1.68f},
        {Color::rgb8(40, 160, 190), Color::rgb8(120, 100, 80), Color::rgb8(140, 95, 70), Color::rgb8(40, 30, 20), 1.78f},
    }};
    const int n = static_cast<int>(palettes.size());
    // The second remainder brings negative indices into range, as -1 % 8 is -1 in C++: -1 picks
    // the last palette, 8 the first again and 11 the fourth.
    const Palette& p = palettes[static_cast<std::size_t>(((index % n) + n) % n)];
    return PersonLook{p.shirt, p.trousers, p.skin, p.hair, p.height};
}

engine::AnimatorControllerPtr walkController() {
    static const engine::AnimatorControllerPtr c = makeController("PersonWalk", "Walk", std::make_shared<WalkSet>());
    return c;
}

engine::AnimatorControllerPtr cheerController() {
    static const engine::AnimatorControllerPtr c = makeController("PersonCheer", "Cheer", std::make_shared<CheerSet>());
    return c;
}

engine::SceneObject& buildPerson(engine::Engine& e, const std::string& name, const PersonLook& look,
                                 engine::Transform* parent) {
    // Every size below is a fraction of h, so a height of 0 or less is replaced here; the figure
    // would otherwise collapse or turn over.
    const float h = look.height > 0.0f ? look.height : 1.8f;
    const auto shirt = engine::Material::create(name + " shirt", look.shirt);
    const auto trousers = engine::Material::create(name + " trousers", look.trousers);
    const auto skin = engine::Material::create(name + " skin", look.skin);
    const auto hair = engine::Material::create(name + " hair", look.hair);

    engine::SceneObject& root = e.createObject(name, parent);
    auto& j = root.addComponent<PersonJoints>();
    j.height = h;
    j.hipHeight = 0.48f * h;

    // The body's origin is at the hips: legs hang from it, the torso,
    // arms and head stand on it.
    engine::SceneObject& body = joint(e, "Body", root.transform(), {0.0f, j.hipHeight, 0.0f});
    j.body = body;
    engine::Transform& b = body.transform();
    // A little shorter than the hip height, which leaves room for the shoe: at height 1.8 the hips
    // are at 0.864, the leg is 0.828 long and the shoe's centre comes to 0.054 above the root.
    const float legLength = 0.46f * h;
    for (int side = -1; side <= 1; side += 2) {
        engine::SceneObject& leg = joint(e, side < 0 ? "LegLeft" : "LegRight", b,
                                         {static_cast<float>(side) * 0.065f * h, 0.0f, 0.0f});
        part(e, "Trouser", leg.transform(), limbMesh(), trousers, {0.0f, -legLength * 0.5f, 0.0f},
             {0.075f * h, legLength * 0.5f, 0.075f * h});
        part(e, "Shoe", leg.transform(), boxMesh(), shoeMaterial(), {0.0f, -legLength + 0.01f * h, 0.025f * h},
             {0.075f * h, 0.04f * h, 0.13f * h});
        (side < 0 ? j.leftLeg : j.rightLeg) = leg;
    }
    part(e, "Hips", b, boxMesh(), trousers, {0.0f, 0.02f * h, 0.0f}, {0.22f * h, 0.08f * h, 0.12f * h});
    part(e, "Torso", b, limbMesh(), shirt, {0.0f, 0.17f * h, 0.0f}, {0.24f * h, 0.13f * h, 0.14f * h});
    for (int side = -1; side <= 1; side += 2) {
        engine::SceneObject& arm = joint(e, side < 0 ? "ArmLeft" : "ArmRight", b,
                                         {static_cast<float>(side) * 0.15f * h, 0.28f * h, 0.0f});
        part(e, "Sleeve", arm.transform(), limbMesh(), shirt, {0.0f, -0.15f * h, 0.0f},
             {0.06f * h, 0.15f * h, 0.06f * h});
        part(e, "Hand", arm.transform(), ballMesh(), skin, {0.0f, -0.31f * h, 0.0f}, Vector3{0.055f * h});
        (side < 0 ? j.leftArm : j.rightArm) = arm;
    }
    engine::SceneObject& head = joint(e, "Head", b, {0.0f, 0.33f * h, 0.0f});
    j.head = head;
    engine::Transform& hd = head.transform();
    part(e, "Neck", hd, limbMesh(), skin, {0.0f, 0.0f, 0.0f}, {0.05f * h, 0.03f * h, 0.05f * h});
    part(e, "Face", hd, ballMesh(), skin, {0.0f, 0.08f * h, 0.0f}, {0.12f * h, 0.135f * h, 0.125f * h});
    part(e, "Hair", hd, ballMesh(), hair, {0.0f, 0.115f * h, -0.012f * h}, {0.13f * h, 0.09f * h, 0.135f * h});
    if (look.height < 1.72f)  // longer hair for some
        part(e, "HairBack", hd, boxMesh(), hair, {0.0f, 0.06f * h, -0.05f * h}, {0.12f * h, 0.12f * h, 0.04f * h});
    for (int side = -1; side <= 1; side += 2)
        part(e, side < 0 ? "EyeLeft" : "EyeRight", hd, ballMesh(), darkMaterial(),
             {static_cast<float>(side) * 0.025f * h, 0.09f * h, 0.06f * h}, Vector3{0.018f * h});
    part(e, "Nose", hd, ballMesh(), skin, {0.0f, 0.07f * h, 0.065f * h}, Vector3{0.025f * h});

    root.addComponent<engine::Animator>(walkController());
    return root;
}

}  // namespace Quillon::content
