/*
 * Builds a jointed police officer out of simple meshes and animates him in code, without stored
 * clips. buildOfficer nests root, turned figure and body, hangs legs, torso, arms and head on the
 * body, and records the moving joints in a component on the root. The animator added last runs the
 * shared controller, whose animation set finds that component again and eases the joints towards a
 * pose worked out from the current state and the time spent in it. The animation set keeps no data
 * of its own, so one instance can serve every officer; what differs between officers lives in
 * their joints.
 */
#include "content/Officer.h"

#include <cmath>

#include "content/RigParts.h"
#include "content/Sounds.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace Quillon::content {

namespace {

using namespace rig;

using engine::Color;
using engine::Vector3;

// Lengths below are fractions of this height, so changing it scales the figure, its hip height and
// its bounce together. Angles and periods do not depend on it.
constexpr float kHeight = 1.8f;

// The colours of the uniform, each one material shared by every officer.
#define ZARBO_OFFICER_COLOUR(fn, label, r, g, b)                                                       \
    const engine::MaterialPtr& fn() {                                                                  \
        static const engine::MaterialPtr m = engine::Material::create("Officer " label, Color::rgb8(r, g, b)); \
        return m;                                                                                      \
    }
// Each material is made on the first call of its function and then held by the static for the rest
// of the program. Changing one at run time would recolour every officer, and also every part that
// borrows it: the moustache colour is used for the brows and hair too.
ZARBO_OFFICER_COLOUR(tunic, "Tunic", 34, 52, 104)
ZARBO_OFFICER_COLOUR(trousers, "Trousers", 26, 34, 70)
ZARBO_OFFICER_COLOUR(skin, "Skin", 236, 196, 164)
ZARBO_OFFICER_COLOUR(black, "Black", 28, 26, 30)
ZARBO_OFFICER_COLOUR(silver, "Silver", 214, 218, 226)
ZARBO_OFFICER_COLOUR(gold, "Gold", 250, 198, 48)
ZARBO_OFFICER_COLOUR(shirt, "Shirt", 200, 222, 245)
ZARBO_OFFICER_COLOUR(moustache, "Moustache", 110, 70, 40)
ZARBO_OFFICER_COLOUR(cheeks, "Cheeks", 240, 160, 150)
ZARBO_OFFICER_COLOUR(mouthColour, "Mouth", 120, 40, 45)
#undef ZARBO_OFFICER_COLOUR

// The officer's joints, kept on the root for the animation set.
class OfficerJoints : public engine::Component {
public:
    // The component only stores references and has no per-frame work; the animation set does the
    // moving.
    OfficerJoints() { wantsUpdate_ = false; }
    engine::Ref<engine::SceneObject> body, head, leftArm, rightArm, leftLeg, rightLeg, mouth;
    // Rest height of the body joint above the figure's origin, 0.48 * 1.8 = 0.864. The builder
    // places the body here and the animation eases back to the same value, so the two must keep
    // reading one field.
    float hipHeight = 0.48f * kHeight;
};

// A sine from -1 to 1 that repeats every `period` seconds; `phase` is a fraction of a cycle, not
// radians, so 0.25 starts at the peak.
float wave(float t, float period, float phase = 0.0f) { return std::sin((t / period + phase) * kTau); }

// Every state poses the whole figure, so a change of state eases from one
// pose into the next.
class OfficerSet : public engine::AnimationSet {
public:
    // Finds the joints on the animator's own object, so the joints component and the animator have
    // to sit on the same object. A zero step leaves the pose alone; a negative one would make the
    // blend factor negative and push the joints away from their targets.
    void apply(engine::Animator& animator, float seconds) override {
        OfficerJoints* j = animator.sceneObject().getComponent<OfficerJoints>();
        if (!j || seconds <= 0.0f) return;
        // The blend factor depends on the length of the step, so the easing runs equally fast at
        // any frame rate. For a fixed target, one step of 1/30 s gives about 0.37, and two of 1/60
        // s at about 0.21 each cover the same 0.37.
        const float k = 1.0f - std::exp(-seconds * 14.0f);
        const float t = animator.stateTime();
        const float breath = wave(t, 3.2f);
        // The resting pose, which stands for every state without a branch below, the idle state
        // among them. The arms take opposite signs so that they mirror each other, each swinging
        // between 3 and 7 degrees. The periods of 3.2, 6 and 4.5 seconds only line up again after
        // 144 seconds, so the loop is hard to notice.
        Vector3 leftArm{0.0f, 0.0f, -5.0f - 2.0f * breath};
        Vector3 rightArm{0.0f, 0.0f, 5.0f + 2.0f * breath};
        Vector3 head{2.0f * breath, 8.0f * wave(t, 6.0f), 0.0f};
        Vector3 body{0.0f, 0.0f, 1.5f * wave(t, 4.5f)};
        float lift = 0.004f * kHeight * breath;
        float mouthOpen = 0.0f;
        if (animator.isInState(officerStates::kTalk)) {
            // Nods on the syllables, a hand that explains, now and then the
            // other on the belt.
            head = {-4.0f + 5.0f * wave(t, 0.55f), 6.0f * wave(t, 2.3f), 4.0f * wave(t, 1.7f)};
            rightArm = {-55.0f + 18.0f * wave(t, 0.9f), 0.0f, 18.0f + 8.0f * wave(t, 1.3f)};
            leftArm = {-8.0f, 0.0f, -22.0f};
            body = {2.0f * wave(t, 1.1f), 4.0f * wave(t, 2.6f), 0.0f};
            // Runs from 0 to 1 about five and a half times a second. The easing cannot keep up
            // with that, so the mouth shows only a little over a third of this swing, around half
            // open; changing the easing rate also changes how far he seems to open it.
            mouthOpen = 0.5f + 0.5f * wave(t, 0.18f);
        } else if (animator.isInState(officerStates::kRise)) {
            // A wave hello, high and wide, with a little bounce.
            rightArm = {-10.0f, 0.0f, 150.0f + 22.0f * wave(t, 0.5f)};
            leftArm = {0.0f, 0.0f, -8.0f};
            head = {-8.0f, 0.0f, -6.0f + 4.0f * wave(t, 1.0f)};
            // The absolute value turns one sine cycle into two hops, so he bounces twice a second,
            // by at most 0.012 * 1.8 = 0.0216, and never sinks below the hip height.
            lift = 0.012f * kHeight * std::abs(wave(t, 1.0f));
            mouthOpen = 0.3f;
        }
        ease(j->leftArm.get(), leftArm, k);
        ease(j->rightArm.get(), rightArm, k);
        ease(j->head.get(), head, k);
        ease(j->body.get(), body, k);
        // The legs have no pose of their own, but are still eased to zero so that they return to
        // straight if something has turned them.
        ease(j->leftLeg.get(), Vector3{0.0f}, k);
        ease(j->rightLeg.get(), Vector3{0.0f}, k);
        if (engine::SceneObject* b = j->body.get()) {
            engine::Transform& bt = b->transform();
            // The target is a full local position, so x and z are drawn back to zero as well. To
            // move the officer, move the root; an offset put on the body would fade away.
            bt.setLocalPosition(glm::mix(bt.localPosition(), Vector3{0.0f, j->hipHeight + lift, 0.0f}, k));
        }
        if (engine::SceneObject* m = j->mouth.get()) {
            engine::Transform& mt = m->transform();
            // Only the height follows the opening: 0.008 * 1.8 = 0.0144 when shut, 0.03 * 1.8 =
            // 0.054 when wide open. The shut size equals the one the head builder gives the mouth,
            // so the first frames show no jump.
            const Vector3 open{0.05f * kHeight, (0.008f + 0.022f * mouthOpen) * kHeight, 0.02f * kHeight};
            mt.setLocalScale(glm::mix(mt.localScale(), open, k));
        }
    }
};

void buildCap(engine::Engine& e, engine::Transform& head) {
    constexpr float h = kHeight;
    // The cap has its own joint under the head, so it follows every nod, and its backward or
    // forward tilt is set once for all its pieces.
    engine::SceneObject& cap = joint(e, "Cap", head, {0.0f, 0.165f * h, 0.0f}, {-6.0f, 0.0f, 0.0f});
    engine::Transform& c = cap.transform();
    part(e, "CapBand", c, roundMesh(), black(), {0.0f, 0.0f, 0.0f}, {0.255f * h, 0.022f * h, 0.255f * h});
    part(e, "CapCrown", c, roundMesh(), tunic(), {0.0f, 0.05f * h, -0.01f * h}, {0.3f * h, 0.03f * h, 0.3f * h});
    part(e, "CapTop", c, roundMesh(), tunic(), {0.0f, 0.082f * h, -0.01f * h}, {0.31f * h, 0.006f * h, 0.31f * h});
    part(e, "CapVisor", c, ballMesh(), black(), {0.0f, -0.02f * h, 0.1f * h}, {0.22f * h, 0.025f * h, 0.14f * h},
         {12.0f, 0.0f, 0.0f});
    part(e, "CapBadge", c, ballMesh(), gold(), {0.0f, 0.045f * h, 0.14f * h}, {0.055f * h, 0.06f * h, 0.02f * h});
    // Set 0.01 of the height further forward than the badge, so that it shows in front of it. The
    // star on the chest is layered in the same way.
    part(e, "CapBadgeHeart", c, ballMesh(), silver(), {0.0f, 0.045f * h, 0.15f * h}, {0.025f * h, 0.028f * h, 0.012f * h});
}

void buildHead(engine::Engine& e, OfficerJoints& j, engine::Transform& body) {
    constexpr float h = kHeight;
    // The joint lies at the base of the neck and everything on the head is placed relative to it,
    // so turning this one joint turns face, hair and cap together.
    engine::SceneObject& head = joint(e, "Head", body, {0.0f, 0.33f * h, 0.0f});
    j.head = head;
    engine::Transform& hd = head.transform();
    part(e, "Neck", hd, limbMesh(), skin(), {0.0f, 0.0f, 0.0f}, {0.055f * h, 0.03f * h, 0.055f * h});
    part(e, "Face", hd, ballMesh(), skin(), {0.0f, 0.085f * h, 0.0f}, {0.13f * h, 0.14f * h, 0.13f * h});
    for (int side = -1; side <= 1; side += 2) {
        // Multiplying x and the roll angle by the sign mirrors each feature from one set of
        // numbers; a new paired feature needs the sign on both.
        const float s = static_cast<float>(side);
        part(e, side < 0 ? "EarLeft" : "EarRight", hd, ballMesh(), skin(), {s * 0.065f * h, 0.085f * h, 0.0f},
             {0.02f * h, 0.04f * h, 0.03f * h});
        part(e, side < 0 ? "EyeLeft" : "EyeRight", hd, ballMesh(), black(),
             {s * 0.027f * h, 0.1f * h, 0.06f * h}, Vector3{0.019f * h});
        part(e, side < 0 ? "BrowLeft" : "BrowRight", hd, boxMesh(), moustache(),
             {s * 0.028f * h, 0.122f * h, 0.06f * h}, {0.032f * h, 0.007f * h, 0.01f * h}, {0.0f, 0.0f, -s * 8.0f});
        part(e, side < 0 ? "CheekLeft" : "CheekRight", hd, ballMesh(), cheeks(),
             {s * 0.045f * h, 0.072f * h, 0.05f * h}, {0.026f * h, 0.018f * h, 0.012f * h});
        // The moustache: two round bristles turned up at their ends.
        part(e, side < 0 ? "MoustacheLeft" : "MoustacheRight", hd, ballMesh(), moustache(),
             {s * 0.022f * h, 0.058f * h, 0.066f * h}, {0.045f * h, 0.017f * h, 0.02f * h},
             {0.0f, 0.0f, -s * 14.0f});
    }
    // Short hair under the cap, at the back and the sides.
    part(e, "Hair", hd, ballMesh(), moustache(), {0.0f, 0.11f * h, -0.018f * h}, {0.135f * h, 0.1f * h, 0.12f * h});
    part(e, "Nose", hd, ballMesh(), skin(), {0.0f, 0.077f * h, 0.07f * h}, Vector3{0.03f * h});
    // The mouth is kept as a part and not as a joint, because the animation changes its scale and
    // not its rotation.
    j.mouth = part(e, "Mouth", hd, ballMesh(), mouthColour(), {0.0f, 0.036f * h, 0.058f * h},
                   {0.05f * h, 0.008f * h, 0.02f * h});
    buildCap(e, hd);
}

// The tunic, its buttons, belt, star and whistle, and the arms.
void buildTorso(engine::Engine& e, OfficerJoints& j, engine::Transform& b) {
    constexpr float h = kHeight;
    part(e, "Hips", b, boxMesh(), trousers(), {0.0f, 0.02f * h, 0.0f}, {0.23f * h, 0.08f * h, 0.13f * h});
    part(e, "Tunic", b, limbMesh(), tunic(), {0.0f, 0.17f * h, 0.0f}, {0.25f * h, 0.135f * h, 0.15f * h});
    part(e, "Collar", b, roundMesh(), shirt(), {0.0f, 0.305f * h, 0.005f * h}, {0.1f * h, 0.012f * h, 0.09f * h});
    part(e, "Tie", b, boxMesh(), tunic(), {0.0f, 0.27f * h, 0.066f * h}, {0.02f * h, 0.05f * h, 0.01f * h});
    part(e, "Belt", b, roundMesh(), black(), {0.0f, 0.07f * h, 0.0f}, {0.25f * h, 0.02f * h, 0.155f * h});
    part(e, "Buckle", b, boxMesh(), silver(), {0.0f, 0.07f * h, 0.078f * h}, {0.04f * h, 0.03f * h, 0.01f * h});
    // Button centres at 0.12, 0.17 and 0.22 of the height above the hip joint, between the belt at
    // 0.07 and the collar at 0.305.
    for (int i = 0; i < 3; ++i)
        part(e, "Button", b, ballMesh(), silver(), {0.0f, (0.12f + 0.05f * static_cast<float>(i)) * h, 0.075f * h},
             Vector3{0.016f * h});
    // The star on the left of the chest, and the whistle's cord across to
    // the right pocket.
    part(e, "Star", b, ballMesh(), gold(), {-0.06f * h, 0.23f * h, 0.07f * h}, {0.045f * h, 0.045f * h, 0.015f * h});
    part(e, "StarHeart", b, ballMesh(), silver(), {-0.06f * h, 0.23f * h, 0.078f * h}, Vector3{0.016f * h});
    part(e, "WhistleCord", b, limbMesh(), silver(), {0.04f * h, 0.235f * h, 0.072f * h},
         {0.006f * h, 0.035f * h, 0.006f * h}, {0.0f, 0.0f, 35.0f});
    part(e, "Whistle", b, limbMesh(), silver(), {0.065f * h, 0.2f * h, 0.075f * h},
         {0.014f * h, 0.014f * h, 0.014f * h}, {0.0f, 0.0f, 90.0f});
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        part(e, "Epaulette", b, boxMesh(), tunic(), {s * 0.12f * h, 0.29f * h, 0.0f}, {0.07f * h, 0.015f * h, 0.08f * h});
        part(e, "Pocket", b, boxMesh(), tunic(), {s * 0.06f * h, 0.2f * h, 0.072f * h}, {0.05f * h, 0.04f * h, 0.006f * h});
        // The joint is the shoulder, and sleeve, cuff and hand sit below it at negative y, so a
        // turn of the joint swings the whole straight arm. There is no elbow.
        engine::SceneObject& arm = joint(e, side < 0 ? "ArmLeft" : "ArmRight", b, {s * 0.155f * h, 0.28f * h, 0.0f});
        part(e, "Sleeve", arm.transform(), limbMesh(), tunic(), {0.0f, -0.15f * h, 0.0f},
             {0.065f * h, 0.15f * h, 0.065f * h});
        part(e, "Cuff", arm.transform(), roundMesh(), shirt(), {0.0f, -0.275f * h, 0.0f},
             {0.062f * h, 0.01f * h, 0.062f * h});
        part(e, "Hand", arm.transform(), ballMesh(), skin(), {0.0f, -0.315f * h, 0.0f}, Vector3{0.058f * h});
        (side < 0 ? j.leftArm : j.rightArm) = arm;
    }
}

}  // namespace

engine::SceneObject& buildOfficer(engine::Engine& e, const std::string& name, engine::Transform* parent) {
    constexpr float h = kHeight;
    engine::SceneObject& root = e.createObject(name, parent);
    // The joints component is added before the parts because the builders below fill in its
    // references as they go.
    auto& j = root.addComponent<OfficerJoints>();
    // The parts are laid out facing +z, as the game's people are; the
    // figure turns them round to face the camera.
    engine::SceneObject& figure = joint(e, "Figure", root.transform(), Vector3{0.0f}, {0.0f, 180.0f, 0.0f});
    // The half turn stays on the figure, which the animation never touches, so the root's rotation
    // is left to the caller and the body's to the poses.
    engine::SceneObject& body = joint(e, "Body", figure.transform(), {0.0f, j.hipHeight, 0.0f});
    j.body = body;
    engine::Transform& b = body.transform();
    const float legLength = 0.46f * h;
    // The legs hang from the body joint, so its sway and bounce carry the feet along; nothing here
    // pins them to the ground.
    for (int side = -1; side <= 1; side += 2) {
        engine::SceneObject& leg =
            joint(e, side < 0 ? "LegLeft" : "LegRight", b, {static_cast<float>(side) * 0.068f * h, 0.0f, 0.0f});
        // A limb takes half its length as y scale and is centred half a length below its joint, so
        // the trouser leg reaches from the hip down the full leg length.
        part(e, "Trouser", leg.transform(), limbMesh(), trousers(), {0.0f, -legLength * 0.5f, 0.0f},
             {0.08f * h, legLength * 0.5f, 0.08f * h});
        part(e, "Boot", leg.transform(), boxMesh(), black(), {0.0f, -legLength + 0.012f * h, 0.03f * h},
             {0.085f * h, 0.05f * h, 0.15f * h});
        (side < 0 ? j.leftLeg : j.rightLeg) = leg;
    }
    buildTorso(e, j, b);
    buildHead(e, j, b);
    root.addComponent<engine::Animator>(officerController());
    return root;
}

engine::AnimatorControllerPtr officerController() {
    // Built once on first use and shared by all officers. It declares the states and the animation
    // set but no transitions between them.
    static const engine::AnimatorControllerPtr c = [] {
        auto ctl = std::make_shared<engine::AnimatorController>("Officer");
        ctl->addState(officerStates::kTalk)
            .addState(officerStates::kIdle)
            .addState(officerStates::kRise)
            .setAnimationSet(std::make_shared<OfficerSet>());
        return ctl;
    }();
    return c;
}

// Only hands out the clip; building an officer attaches no sound, so playing it is up to the
// caller.
engine::AudioClipPtr officerVoice() { return sound(Sound::OfficerVoice); }

}  // namespace Quillon::content
