/*
 * Builds the props of the city scenes as small trees of objects made from a few shared shapes.
 * buildProp looks a kind up in a table, creates the root and hands a Kit to that kind's builder,
 * which places the parts and notes any door, sign or wheels in PropParts. The Kit chooses a part's
 * surface from the prop's kind and the part's name, and takes its material and shaded mesh from
 * caches that live as long as the program, each guarded by a mutex. Doors share one animator
 * controller, while the angle of each door is kept in a component on the door itself. Buildings
 * face -z and vehicles drive towards +z.
 */
#include "content/CityProps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

#include "content/Textures.h"
#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace Quillon::content {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::ShaderKind;
using engine::Transform;
using engine::Vector3;

// A unit prism for pitched roofs: a triangle across x (base at y = -0.5,
// ridge at y = 0.5) run along z, with flat faces.
engine::MeshPtr makeRoofPrism() {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "RoofPrism";
    // The centroid of the triangle, (-0.5 - 0.5 + 0.5) / 3 = -1/6 in y. Any point inside the prism
    // would do: it only has to lie behind every face for the outward test below.
    const Vector3 centre{0.0f, -1.0f / 6.0f, 0.0f};
    // Adds one flat face. The corners must go round the edge in order, in either direction, and
    // the first three must not lie on one line, or the cross product is zero and has no direction.
    auto face = [&](std::vector<Vector3> corners) {
        Vector3 n = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
        Vector3 mid{0.0f};
        for (const auto& c : corners) mid += c;
        mid /= static_cast<float>(corners.size());
        // A normal that points back at the centre means the corners were given the other way
        // round. Both are turned together, so the winding of the triangles keeps agreeing with the
        // normal.
        if (glm::dot(n, mid - centre) < 0.0f) {
            std::reverse(corners.begin(), corners.end());
            n = -n;
        }
        // Faces do not share vertices: a corner of the prism is stored once for each face that
        // meets there, since each copy needs that face's own normal to look flat.
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        for (const auto& c : corners) {
            m->positions.push_back(c);
            m->normals.push_back(n);
            m->uvs.push_back({c.x + 0.5f, c.y + 0.5f});
        }
        // A fan from the first corner: four corners give the triangles 0-1-2 and 0-2-3, three give
        // just 0-1-2. This holds for convex faces only.
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
            m->indices.push_back(base);
            m->indices.push_back(base + i);
            m->indices.push_back(base + i + 1);
        }
    };
    const Vector3 l0{-0.5f, -0.5f, -0.5f}, r0{0.5f, -0.5f, -0.5f}, t0{0.0f, 0.5f, -0.5f};
    const Vector3 l1{-0.5f, -0.5f, 0.5f}, r1{0.5f, -0.5f, 0.5f}, t1{0.0f, 0.5f, 0.5f};
    face({l0, t0, r0});
    face({l1, r1, t1});
    face({l0, r0, r1, l1});
    face({l0, l1, t1, t0});
    face({r0, t0, t1, r1});
    return m;
}

// The shapes below are made on first use and kept for good. Kit::shaded uses the mesh's address as
// part of its cache key, so each function must go on returning the same object.
const engine::MeshPtr& cubeMesh() {
    static const engine::MeshPtr m = engine::primitives::cube();
    return m;
}
const engine::MeshPtr& sphereMesh() {
    static const engine::MeshPtr m = engine::primitives::sphere(0.5f, 16, 12);
    return m;
}
// This mesh is 2 high, unlike the other shapes, which are 1 high. Its y scale is therefore half
// the wanted height, as post and disc work out.
const engine::MeshPtr& cylinderMesh() {
    static const engine::MeshPtr m = engine::primitives::cylinder(0.5f, 2.0f, 20);
    return m;
}
const engine::MeshPtr& coneMesh() {
    static const engine::MeshPtr m = engine::primitives::cone(0.5f, 1.0f, 20);
    return m;
}
const engine::MeshPtr& prismMesh() {
    static const engine::MeshPtr m = makeRoofPrism();
    return m;
}

Color pick(std::initializer_list<Color> colours, int variant) {
    const int n = static_cast<int>(colours.size());
    // The second remainder brings negative variants into range: with five colours, variant -1
    // gives (-1 + 5) % 5 = 4, the last one, and variant 7 gives 2. The list must not be empty, as
    // its length is the divisor.
    return colours.begin()[((variant % n) + n) % n];
}

// Swings a door towards open or shut at a steady pace; the door keeps its
// own angle so a swing can turn back half way.
class DoorSwing : public engine::Component {
public:
    // The component only stores the angle; DoorAnimationSet::apply moves it when the door's
    // animator runs.
    DoorSwing() { wantsUpdate_ = false; }
    float angle = 0.0f;
};

// Holds no state of its own, so a single instance can serve the doors of all props at once; what
// differs between doors lives in their DoorSwing.
class DoorAnimationSet : public engine::AnimationSet {
public:
    void apply(engine::Animator& animator, float seconds) override {
        DoorSwing* swing = animator.sceneObject().getComponent<DoorSwing>();
        if (!swing || seconds <= 0.0f) return;
        const float target = animator.isInState(kDoorOpenState) ? kDoorOpenDegrees : 0.0f;
        // The speed is fixed by a full swing taking kDoorSwingSeconds. A call covering a tenth of
        // that time turns the door by a tenth of kDoorOpenDegrees, and a door turned back half way
        // needs half the time to return.
        const float step = kDoorOpenDegrees / kDoorSwingSeconds * seconds;
        const float before = swing->angle;
        // The min and max stop the door exactly on its target, however long the frame was. A door
        // already there takes the second branch and stays put.
        swing->angle = target > before ? std::min(target, before + step) : std::max(target, before - step);
        // The transform is left alone while the door rests. This sets all three angles, so a
        // door's pivot must be made without a rotation of its own, as door() does.
        if (swing->angle != before) animator.sceneObject().transform().setLocalEulerAngles({0.0f, swing->angle, 0.0f});
    }
};

// What each part is made of, by the prop's kind ("" for any) and the part's
// name; a part not listed is plain paint.
Surface surfaceOf(const std::string& kind, const std::string& part) {
    struct Row {
        const char* kind;
        const char* part;
        Surface surface;
    };
    // Names are matched exactly against those the builders pass to the Kit. Renaming a part in a
    // builder without changing its row here quietly turns it into plain paint.
    static const Row rows[] = {
        {"", "Wall", Surface::Brick},         {"", "WallLeft", Surface::Brick},
        {"", "WallRight", Surface::Brick},    {"", "WallOverDoor", Surface::Brick},
        {"", "Chimney", Surface::Brick},      {"apartment", "Block", Surface::Tile},
        {"house", "Roof", Surface::Tile},     {"", "Plinth", Surface::Tile},
        {"", "Doorstep", Surface::Tile},      {"", "Parapet", Surface::Tile},
        {"fountain", "Basin", Surface::Tile}, {"fountain", "Column", Surface::Tile},
        {"fountain", "Bowl", Surface::Tile},  {"", "Road", Surface::Asphalt},
        {"", "Pavement", Surface::Asphalt},   {"", "Kerb", Surface::Asphalt},
        {"", "Grass", Surface::Grass},        {"", "DoorPanel", Surface::Wood},
        {"bench", "Seat", Surface::Wood},     {"bench", "Back", Surface::Wood},
        {"", "Crate", Surface::Wood},         {"crate", "Slat", Surface::Wood},
        {"crate", "Brace", Surface::Wood},    {"fence", "Picket", Surface::Wood},
        {"fence", "RailLow", Surface::Wood},  {"fence", "RailHigh", Surface::Wood},
        {"kiosk", "Booth", Surface::Wood},    {"kiosk", "Back", Surface::Wood},
        {"planter", "Box", Surface::Wood},    {"tree", "Trunk", Surface::Wood},
        {"apartment", "Entrance", Surface::Wood}, {"", "Awning", Surface::Fabric},
        {"", "AwningStripe", Surface::Fabric},
    };
    // The first matching row wins. A part called Roof is tiled on a house, but on an apartment or
    // a bus stop no row matches and it falls through to Plain.
    for (const Row& r : rows)
        if (part == r.part && (!*r.kind || kind == r.kind)) return r.surface;
    return Surface::Plain;
}

// One material per colour, kind of shading and surface, shared by every
// prop, so the renderer can draw alike parts together.
engine::MaterialPtr propMaterial(Color c, ShaderKind shader, Surface surface) {
    static std::mutex guard;
    // A plain list searched from the front: it grows by one entry per new combination of colour,
    // shading and surface, not per part.
    static std::vector<std::pair<std::tuple<Color, ShaderKind, Surface>, engine::MaterialPtr>> made;
    // Held over both the search and the insertion, so two threads asking for the same combination
    // cannot each make a material and split the parts between them.
    const std::lock_guard<std::mutex> lock(guard);
    for (auto& [key, m] : made)
        if (key == std::make_tuple(c, shader, surface)) return m;
    // The count at the end makes the name unique, since entries are added and never taken out.
    auto m = engine::Material::create(std::string("Prop ") + surfaceName(surface) + " " +
                                          std::to_string(made.size()),
                                      c, shader, surfaceTexture(surface));
    m->textureScale = surfaceTextureScale(surface);
    // From here on the material belongs to every part of the same look in every prop. Changing it
    // later for one part would change them all.
    made.emplace_back(std::make_tuple(c, shader, surface), m);
    return m;
}

// Builds one prop's parts: every drawn part is a child object with a
// shared mesh, scaled to size, with one material per colour of the prop.
class Kit {
public:
    // Keeps references to the engine and the root, so a Kit must not outlive either; buildProp
    // uses one for a single prop and drops it.
    Kit(engine::Engine& e, SceneObject& root, std::string kind) : e_(e), root_(root), kind_(std::move(kind)) {}

    Transform& root() { return root_.transform(); }

    // An empty object to hang parts on. Its scale is not touched, so children can be placed in the
    // prop's own units; hanging them on a scaled part instead would stretch them.
    SceneObject& pivot(Transform& parent, const std::string& name, const Vector3& pos,
                       const Vector3& euler = Vector3{0.0f}) {
        SceneObject& o = e_.createObject(name, &parent);
        o.transform().setLocalPosition(pos);
        o.transform().setLocalEulerAngles(euler);
        return o;
    }

    // The step through which every drawn part passes. Position, angles and scale have to be set
    // before the mesh is chosen, because shaded() reads them back from the object's transform.
    SceneObject& part(Transform& parent, const std::string& name, const engine::MeshPtr& mesh, Color c,
                      const Vector3& pos, const Vector3& scale, const Vector3& euler = Vector3{0.0f},
                      bool solid = true, ShaderKind shader = ShaderKind::Opaque) {
        SceneObject& o = pivot(parent, name, pos, euler);
        o.transform().setLocalScale(scale);
        // Only opaque parts look up a surface; unlit and transparent ones stay plain whatever they
        // are called.
        const Surface surface = shader == ShaderKind::Opaque ? surfaceOf(kind_, name) : Surface::Plain;
        o.addComponent<engine::MeshRenderer>(shaded(mesh, o, surface, shader), propMaterial(c, shader, surface));
        if (solid) {
            // The collider takes the bounds of the unscaled mesh, because the object's own scale
            // already brings it to the part's size. Passing the final size here would apply the
            // scale twice.
            const engine::Bounds b = mesh->bounds();
            o.addComponent<engine::BoxCollider>(b.size(), b.center);
        }
        return o;
    }

    // A box from its centre and size.
    SceneObject& box(Transform& parent, const std::string& name, Color c, const Vector3& centre, const Vector3& size,
                     const Vector3& euler = Vector3{0.0f}, bool solid = true) {
        return part(parent, name, cubeMesh(), c, centre, size, euler, solid);
    }
    // A box from its lowest corner to its highest (axis-aligned, in the
    // parent's space).
    SceneObject& block(Transform& parent, const std::string& name, Color c, const Vector3& lo, const Vector3& hi) {
        // Every coordinate of lo must be below that of hi, or the size turns negative. The main
        // wall of a house runs from (-3, 0, -1.8) to (3, 5.2, 2.5): centre (0, 2.6, 0.35), size
        // (6, 5.2, 4.3).
        return box(parent, name, c, (lo + hi) * 0.5f, hi - lo);
    }
    // An upright cylinder standing on `base`.
    SceneObject& post(Transform& parent, const std::string& name, Color c, const Vector3& base, float radius,
                      float height) {
        // Half the height appears twice for two reasons: it lifts the centre so the foot stands on
        // base, and it is the y scale of a mesh 2 high. A trunk of 2.6 gets its centre 1.3 up and
        // a y scale of 1.3.
        return part(parent, name, cylinderMesh(), c, base + Vector3{0.0f, height * 0.5f, 0.0f},
                    {radius * 2.0f, height * 0.5f, radius * 2.0f});
    }
    SceneObject& disc(Transform& parent, const std::string& name, Color c, const Vector3& centre, float radius,
                      float thickness, const Vector3& euler) {
        // Centred on its position, where post stands on it. Before turning, the axis is upright:
        // 90 degrees about x makes the disc face along z, like a sign, and 90 about z along x,
        // like a wheel.
        return part(parent, name, cylinderMesh(), c, centre, {radius * 2.0f, thickness * 0.5f, radius * 2.0f}, euler);
    }
    SceneObject& ball(Transform& parent, const std::string& name, Color c, const Vector3& centre,
                      const Vector3& size) {
        // The sphere mesh has radius 0.5, so size gives full diameters along the three axes, not
        // radii.
        return part(parent, name, sphereMesh(), c, centre, size);
    }
    SceneObject& cone(Transform& parent, const std::string& name, Color c, const Vector3& base, float radius,
                      float height) {
        // The cone mesh is 1 high, so the y scale is the whole height here, while the lift is
        // still half of it.
        return part(parent, name, coneMesh(), c, base + Vector3{0.0f, height * 0.5f, 0.0f},
                    {radius * 2.0f, height, radius * 2.0f});
    }
    SceneObject& glass(Transform& parent, const std::string& name, const Vector3& centre, const Vector3& size,
                       Color tint = Color::rgb8(120, 170, 210)) {
        // Glass is an opaque box in a tinted colour: nothing shows through it, and by default it
        // has a collider like any other part.
        return part(parent, name, cubeMesh(), tint, centre, size);
    }

    engine::Engine& engine() { return e_; }

private:
    // The part's mesh as drawn: its texture coordinates in metres when it
    // has a surface, and the shade of the ground and of its own underside
    // baked in. Parts of the same shape, size and height share one mesh.
    engine::MeshPtr shaded(const engine::MeshPtr& mesh, SceneObject& o, Surface surface, ShaderKind shader) {
        // Unlit and transparent parts are drawn with the common mesh as it is, with no baked
        // shade.
        if (shader != ShaderKind::Opaque) return mesh;
        // Where the part lies in the prop (the root still stands where it
        // was made, so the prop's own space is the root's).
        const engine::Matrix4 m = root_.transform().worldToLocalMatrix() * o.transform().localToWorldMatrix();
        // The columns of the matrix are the part's axes as seen from the prop, and their lengths
        // its scale. Reading them from the matrix takes the pivots between part and root into
        // account. Below, ay.y / scale.y is the cosine of the tilt: an awning leaning 18 degrees
        // has 0.95 and is shaded, while a tyre on its side has 0 and keeps the common mesh, as
        // does anything beyond about 32 degrees.
        const Vector3 ax(m[0]), ay(m[1]), az(m[2]);
        const Vector3 scale{glm::length(ax), glm::length(ay), glm::length(az)};
        // A part tipped well over (a wheel, a sign's face) gets no baked
        // shade: its own "down" is not the ground's.
        if (scale.y <= 0.0f || ay.y / scale.y < 0.85f) return mesh;
        const engine::Bounds b = mesh->bounds();
        // The height of the middle of the underside over the prop's origin. The top is then found
        // as if the part stood upright, which is close enough for the small tilts that get this
        // far.
        const float bottom = (m * engine::Vector4(b.center - Vector3(0, b.extents.y, 0), 1.0f)).y;
        const float top = bottom + b.size().y * scale.y;
        // The ground pieces are the ground: they get no shade from it.
        const bool nearGround = bottom > -0.05f && bottom < kGroundReach && top > 0.15f;
        // Whole centimetres, so that rounding noise in the matrix does not make a new mesh for
        // parts of equal size.
        const auto cm = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
        const bool textured = surface != Surface::Plain;
        // Sizes are part of the key only where the shade or the texture calls for them, so that
        // more parts can share. A plain part off the ground is keyed by its shape alone. A house's
        // main brick wall gives 600, 520, 430 and height 0. The lower rail of a fence has its
        // underside at 0.26, and 0.26 * 20 rounds to step 5, that is 0.25 metres.
        const MeshKey key{mesh.get(),
                          textured ? cm(scale.x) : 0,
                          textured || nearGround ? cm(scale.y) : 0,
                          textured ? cm(scale.z) : 0,
                          nearGround ? static_cast<int>(std::lround(std::max(bottom, 0.0f) * 20.0f)) : -1};
        static std::mutex guard;
        static std::map<MeshKey, engine::MeshPtr> made;
        const std::lock_guard<std::mutex> lock(guard);
        // An unknown key inserts an empty pointer, which is filled at once under the same lock, so
        // no other thread can see it empty.
        auto& out = made[key];
        if (!out) {
            // A copy, because the common shape is used by other parts at other sizes and must not
            // change.
            out = std::make_shared<engine::Mesh>(*mesh);
            if (textured) engine::primitives::boxMapUvs(*out, scale);
            engine::primitives::OcclusionBake bake;
            bake.scaleY = scale.y;
            bake.groundReach = kGroundReach;
            // The height is taken from the key's rounded step and not from this part's own bottom,
            // so the baked mesh does not depend on which of the parts sharing it came first. -1
            // stands for a part that gets no shade from the ground.
            bake.heightAboveGround = nearGround ? static_cast<float>(std::get<4>(key)) / 20.0f : -1.0f;
            engine::primitives::bakeOcclusion(*out, bake);
        }
        return out;
    }

    using MeshKey = std::tuple<const engine::Mesh*, int, int, int, int>;
    // In metres: a part whose underside is this high or higher is no longer shaded by the ground.
    static constexpr float kGroundReach = 0.9f;

    engine::Engine& e_;
    SceneObject& root_;
    // The kind as named in the builders' table; surfaceOf needs it to tell, say, a bench's Back
    // from any other.
    std::string kind_;
};

const Color kWhite = Color::rgb8(245, 245, 240);
const Color kDark = Color::rgb8(40, 40, 45);
const Color kMetal = Color::rgb8(120, 125, 130);
const Color kWood = Color::rgb8(150, 105, 60);
const Color kDarkWood = Color::rgb8(105, 70, 40);
const Color kLeaf = Color::rgb8(70, 140, 60);

// A window: a white frame with the glass a little proud of it, on a wall
// whose face is at z = `faceZ` (facing -z).
void window(Kit& k, Transform& parent, float x, float y, float faceZ, float w, float h) {
    // The frame is 0.16 larger than the glass both ways, which leaves a border of 8 centimetres
    // all round. Its back lies on the wall and its front 6 centimetres out; the glass reaches 9
    // centimetres out, so it covers the frame's middle without sharing a plane with it.
    k.box(parent, "WindowFrame", kWhite, {x, y, faceZ - 0.03f}, {w + 0.16f, h + 0.16f, 0.06f});
    k.glass(parent, "WindowGlass", {x, y, faceZ - 0.07f}, {w, h, 0.04f});
}

// A door hinged at its left edge (as seen from the front) over a doorway of
// `w` by `h` whose front is at z = faceZ; the door opens outwards (-z).
SceneObject& door(Kit& k, PropParts& parts, Transform& parent, float leftX, float faceZ, float w, float h, Color c,
                  float bottom = 0.0f) {
    // The pivot stands on the hinge line and the panel is set half its width to the side, so
    // turning the pivot swings the door instead of spinning it about its middle. At 4 centimetres
    // out, a panel 6 thick clears the wall by 1 centimetre.
    SceneObject& d = k.pivot(parent, "Door", {leftX, bottom, faceZ - 0.04f});
    // The last argument leaves out the collider: neither the panel nor the knob has one, open or
    // shut.
    k.box(d.transform(), "DoorPanel", c, {w * 0.5f, h * 0.5f, 0.0f}, {w, h, 0.06f}, Vector3{0.0f}, false);
    k.part(d.transform(), "Knob", sphereMesh(), Color::rgb8(220, 190, 80), {w * 0.85f, h * 0.47f, -0.06f},
           Vector3{0.08f}, Vector3{0.0f}, false);
    // This must sit on the same object as the animator, since DoorAnimationSet::apply looks for it
    // there and does nothing without it.
    d.addComponent<DoorSwing>();
    d.addComponent<engine::Animator>(doorController());
    // There is room for one door per prop; a second call for the same prop would replace the first
    // here.
    parts.door = &d;
    return d;
}

// A building body of width w (x), depth d (z) and height h standing on the
// origin, front face at z = -d/2, with a recess behind a door: the doorway
// of dw by dh at doorX, `recess` deep. Built from blocks around the recess
// so a dog can stand in it, with a dim hall at its back.
void bodyWithDoorway(Kit& k, Transform& t, float w, float d, float h, Color wall, float doorX, float dw, float dh,
                     float recess) {
    // The doorway must lie within the width, be lower than the body, and the recess must be
    // shallower than the body, or some of the blocks below get a negative size.
    const float front = -d * 0.5f, back = d * 0.5f;
    k.block(t, "Wall", wall, {-w * 0.5f, 0.0f, front + recess}, {w * 0.5f, h, back});
    // The two side pieces and the one over the door fill the front layer around the opening. For a
    // house 6 wide with a 1.1 doorway at -1.2, the left piece runs from -3 to -1.75, the right one
    // from -0.65 to 3, and the piece above starts at 2.2.
    k.block(t, "WallLeft", wall, {-w * 0.5f, 0.0f, front}, {doorX - dw * 0.5f, h, front + recess});
    k.block(t, "WallRight", wall, {doorX + dw * 0.5f, 0.0f, front}, {w * 0.5f, h, front + recess});
    k.block(t, "WallOverDoor", wall, {doorX - dw * 0.5f, dh, front}, {doorX + dw * 0.5f, h, front + recess});
    // A thin plate 2 centimetres in front of the main block, which would otherwise show the outer
    // wall's colour at the back of the recess.
    k.block(t, "Hall", Color::rgb8(90, 70, 60), {doorX - dw * 0.5f, 0.0f, front + recess - 0.02f},
            {doorX + dw * 0.5f, dh, front + recess});
    // Reaches from 35 centimetres in front of the wall to the back of the recess, so it is also
    // the floor that something in the doorway stands on, 8 centimetres up.
    k.block(t, "Doorstep", Color::rgb8(170, 165, 160), {doorX - dw * 0.5f - 0.1f, 0.0f, front - 0.35f},
            {doorX + dw * 0.5f + 0.1f, 0.08f, front + recess});
}

void buildHouse(Kit& k, PropParts& parts, int v) {
    Transform& t = k.root();
    const float w = 6.0f, d = 5.0f, h = 5.2f;
    // The lists have five, four and four colours, so walls change out of step with roofs and
    // doors: variant 4 has the fifth wall colour with the first roof and door again. The whole
    // look repeats after 20 variants.
    const Color wall = pick({Color::rgb8(240, 225, 190), Color::rgb8(250, 240, 150), Color::rgb8(175, 205, 225),
                             Color::rgb8(235, 170, 150), Color::rgb8(235, 235, 230)},
                            v);
    const Color roof = pick({Color::rgb8(180, 80, 55), Color::rgb8(90, 95, 110), Color::rgb8(120, 75, 50),
                             Color::rgb8(60, 100, 80)},
                            v);
    const Color doorColour =
        pick({Color::rgb8(180, 40, 40), Color::rgb8(40, 110, 60), Color::rgb8(40, 70, 150), Color::rgb8(110, 70, 40)}, v);
    const float doorX = -1.2f;
    bodyWithDoorway(k, t, w, d, h, wall, doorX, 1.1f, 2.2f, 0.7f);
    // door() wants the hinge edge, bodyWithDoorway the middle: -1.2 less half of 1.1 is -1.75.
    // Width and height must stay the same in both calls, or the panel no longer covers its
    // opening.
    door(k, parts, t, doorX - 0.55f, -d * 0.5f, 1.1f, 2.2f, doorColour);
    const float face = -d * 0.5f;
    window(k, t, 1.4f, 1.5f, face, 1.4f, 1.1f);
    window(k, t, -1.6f, 3.9f, face, 1.1f, 1.0f);
    window(k, t, 1.4f, 3.9f, face, 1.1f, 1.0f);
    // The prism is centred, so half its height of 2.2 goes on top of h: the eaves rest on the
    // walls at 5.2 and the ridge is at 7.4. It overhangs by 0.3 at each side and 0.25 at front and
    // back.
    k.part(t, "Roof", prismMesh(), roof, {0.0f, h + 1.1f, 0.0f}, {w + 0.6f, 2.2f, d + 0.5f});
    // The top comes to 7.8, which is 0.4 above the ridge.
    k.block(t, "Chimney", Color::rgb8(150, 70, 55), {1.6f, h + 0.8f, 0.5f}, {2.2f, h + 2.6f, 1.1f});
    // Set 5 centimetres outside the walls all round, so its faces do not lie in the same planes as
    // theirs.
    k.block(t, "Plinth", Color::rgb8(150, 145, 140), {-w * 0.5f - 0.05f, 0.0f, face - 0.05f},
            {w * 0.5f + 0.05f, 0.3f, d * 0.5f + 0.05f});
}

// A shop front: a wide window, an awning over it, a board with the shop's
// colour and a doorway; `sign` adds the big pizza sign on the roof.
void buildShop(Kit& k, PropParts& parts, int v, bool pizzeria) {
    Transform& t = k.root();
    const float w = 8.0f, d = 6.0f, h = 4.0f;
    // The pizzeria has fixed colours and takes no notice of the variant; an ordinary shop picks
    // both its wall and its accent by it.
    const Color wall = pizzeria ? Color::rgb8(235, 225, 205)
                                : pick({Color::rgb8(200, 90, 80), Color::rgb8(120, 160, 190), Color::rgb8(230, 215, 170),
                                        Color::rgb8(150, 190, 140)},
                                       v);
    const Color accent = pizzeria ? Color::rgb8(200, 40, 35)
                                  : pick({Color::rgb8(40, 90, 160), Color::rgb8(220, 120, 30), Color::rgb8(60, 140, 70),
                                          Color::rgb8(150, 50, 120)},
                                         v);
    const float doorX = 2.6f, face = -d * 0.5f;
    bodyWithDoorway(k, t, w, d, h, wall, doorX, 1.3f, 2.4f, 0.8f);
    // The hinge is at 2.6 - 0.65 = 1.95, the left edge of the 1.3 doorway made just above; the two
    // calls have to be changed together.
    door(k, parts, t, doorX - 0.65f, face, 1.3f, 2.4f, Color::rgb8(90, 60, 40));
    k.box(t, "ShopWindowFrame", accent, {-1.2f, 1.45f, face - 0.03f}, {4.6f, 2.3f, 0.06f});
    k.glass(t, "ShopWindow", {-1.2f, 1.5f, face - 0.07f}, {4.3f, 2.0f, 0.04f}, Color::rgb8(150, 195, 220));
    // Tilted so that the outer edge drops: half of 1.3 at 18 degrees is 0.2, which puts that edge
    // at a height of 2.75, about 1.2 out from the wall. The stripe is placed there by hand, so a
    // change to the tilt or depth means moving it too.
    k.box(t, "Awning", accent, {-1.2f, 2.95f, face - 0.6f}, {5.0f, 0.08f, 1.3f}, {-18.0f, 0.0f, 0.0f});
    k.box(t, "AwningStripe", kWhite, {-1.2f, 2.76f, face - 1.2f}, {5.0f, 0.3f, 0.05f});
    k.box(t, "Board", accent, {0.0f, 3.5f, face - 0.08f}, {w - 0.6f, 0.7f, 0.14f});
    // Its top at h + 0.35 is the height at which the pizza sign's pivot stands below.
    k.block(t, "Parapet", Color::rgb8(170, 165, 160), {-w * 0.5f - 0.1f, h, face - 0.1f},
            {w * 0.5f + 0.1f, h + 0.35f, d * 0.5f + 0.1f});
    if (pizzeria) {
        // The big pizza on the roof: crust, cheese and slices of salami.
        SceneObject& sign = k.pivot(t, "PizzaSign", {-0.5f, h + 0.35f, face + 0.8f});
        k.box(sign.transform(), "SignPostLeft", kMetal, {-0.8f, 0.6f, 0.15f}, {0.12f, 1.2f, 0.12f});
        k.box(sign.transform(), "SignPostRight", kMetal, {0.8f, 0.6f, 0.15f}, {0.12f, 1.2f, 0.12f});
        Transform& face0 = k.pivot(sign.transform(), "Pizza", {0.0f, 2.0f, 0.0f}).transform();
        k.disc(face0, "Crust", Color::rgb8(215, 160, 80), {0.0f, 0.0f, 0.0f}, 1.5f, 0.2f, {90.0f, 0.0f, 0.0f});
        // The layers are stepped so that each shows in front of the last: the crust's front is at
        // -0.1, the cheese's at -0.13 and the salami's at -0.16. Fronts at equal depth would
        // flicker.
        k.disc(face0, "Cheese", Color::rgb8(250, 210, 80), {0.0f, 0.0f, -0.06f}, 1.28f, 0.14f, {90.0f, 0.0f, 0.0f});
        const std::array<Vector3, 6> salami{{{0.5f, 0.45f, 0}, {-0.55f, 0.35f, 0}, {0.05f, -0.65f, 0},
                                             {-0.3f, -0.2f, 0}, {0.6f, -0.3f, 0}, {-0.1f, 0.8f, 0}}};
        for (const auto& s : salami)
            k.disc(face0, "Salami", Color::rgb8(190, 40, 35), s + Vector3{0.0f, 0.0f, -0.14f}, 0.2f, 0.04f,
                   {90.0f, 0.0f, 0.0f});
        // The pivot of the whole sign, so moving it takes the two posts along with the pizza.
        parts.sign = &sign;
    }
}

// Takes no PropParts, as nothing on it moves: the entrance is a flat panel on the wall with
// neither hinge nor recess.
void buildApartment(Kit& k, int v) {
    Transform& t = k.root();
    const float w = 10.0f, d = 8.0f, h = 13.0f;
    const Color wall = pick({Color::rgb8(200, 170, 140), Color::rgb8(170, 175, 185), Color::rgb8(215, 195, 160),
                             Color::rgb8(180, 120, 100)},
                            v);
    k.block(t, "Block", wall, {-w * 0.5f, 0.0f, -d * 0.5f}, {w * 0.5f, h, d * 0.5f});
    const float face = -d * 0.5f;
    for (int floor = 0; floor < 4; ++floor)
        for (int col = 0; col < 4; ++col) {
            // The two middle windows of the ground floor make way for the entrance and its canopy.
            if (floor == 0 && (col == 1 || col == 2)) continue;
            // The columns stand at -3.6, -1.2, 1.2 and 3.6, and the floors at 1.7, 4.8, 7.9 and
            // 11. The top windows end at 11.75, below the roof at 13; a fifth floor would need a
            // higher block.
            window(k, t, -3.6f + 2.4f * static_cast<float>(col), 1.7f + 3.1f * static_cast<float>(floor), face, 1.2f,
                   1.5f);
        }
    k.box(t, "Entrance", Color::rgb8(90, 60, 40), {0.0f, 1.2f, face - 0.04f}, {1.8f, 2.4f, 0.08f});
    k.box(t, "Canopy", Color::rgb8(70, 70, 75), {0.0f, 2.6f, face - 0.6f}, {2.6f, 0.12f, 1.2f});
    k.block(t, "Roof", Color::rgb8(110, 110, 115), {-w * 0.5f - 0.1f, h, face - 0.1f},
            {w * 0.5f + 0.1f, h + 0.3f, d * 0.5f + 0.1f});
}

void buildTree(Kit& k, int v) {
    Transform& t = k.root();
    const Color leaf = pick({kLeaf, Color::rgb8(50, 120, 70), Color::rgb8(110, 160, 60), Color::rgb8(40, 100, 50)}, v);
    k.post(t, "Trunk", Color::rgb8(110, 75, 45), {0.0f, 0.0f, 0.0f}, 0.18f, 2.6f);
    // The crown's underside is at 3.4 - 1.2 = 2.2, so the trunk, 2.6 high, ends well inside the
    // leaves and its flat top stays hidden.
    k.ball(t, "Crown", leaf, {0.0f, 3.4f, 0.0f}, {2.6f, 2.4f, 2.6f});
    k.ball(t, "CrownLeft", leaf, {-0.8f, 2.9f, 0.2f}, {1.6f, 1.5f, 1.6f});
    k.ball(t, "CrownRight", leaf, {0.8f, 3.0f, -0.2f}, {1.7f, 1.6f, 1.7f});
}

void buildBush(Kit& k, int v) {
    Transform& t = k.root();
    const Color leaf = pick({Color::rgb8(60, 130, 55), Color::rgb8(80, 150, 70), Color::rgb8(45, 110, 60)}, v);
    k.ball(t, "Bush", leaf, {0.0f, 0.5f, 0.0f}, {1.4f, 1.0f, 1.2f});
    k.ball(t, "BushLeft", leaf, {-0.55f, 0.4f, -0.1f}, {0.9f, 0.8f, 0.9f});
    k.ball(t, "BushRight", leaf, {0.55f, 0.38f, 0.1f}, {0.9f, 0.75f, 0.9f});
    // Variants 1, 3, 5 and so on carry flowers. With three greens to pick from, the look repeats
    // after six variants. The middle flower sits 10 centimetres lower than its neighbours.
    if (v % 2 == 1)
        for (int i = 0; i < 3; ++i)
            k.ball(t, "Flower", Color::rgb8(240, 90, 120),
                   {-0.4f + 0.4f * static_cast<float>(i), 0.85f - 0.1f * static_cast<float>(i % 2), -0.45f},
                   Vector3{0.16f});
}

void buildBench(Kit& k, int v) {
    Transform& t = k.root();
    const Color slat = pick({kWood, Color::rgb8(60, 110, 70), Color::rgb8(170, 60, 50)}, v);
    k.box(t, "Seat", slat, {0.0f, 0.45f, 0.0f}, {1.8f, 0.07f, 0.45f});
    k.box(t, "Back", slat, {0.0f, 0.78f, 0.22f}, {1.8f, 0.35f, 0.06f}, {10.0f, 0.0f, 0.0f});
    // Runs twice, with side -1 and 1, to mirror the ironwork about the middle.
    for (int side = -1; side <= 1; side += 2) {
        const float x = 0.8f * static_cast<float>(side);
        k.box(t, "Leg", kDark, {x, 0.21f, -0.16f}, {0.06f, 0.42f, 0.06f});
        // The rear legs are 0.8 high against 0.42 at the front, as they go on past the seat to
        // carry the back. The back is on the +z side, so a sitter looks towards -z.
        k.box(t, "Leg", kDark, {x, 0.4f, 0.2f}, {0.06f, 0.8f, 0.06f});
        k.box(t, "Arm", kDark, {x + 0.03f * static_cast<float>(side), 0.62f, 0.02f}, {0.06f, 0.05f, 0.45f});
    }
}

void buildLamp(Kit& k, int) {
    Transform& t = k.root();
    k.post(t, "Foot", kDark, {0.0f, 0.0f, 0.0f}, 0.16f, 0.4f);
    // Starts on top of the foot at 0.4 and ends at 4.2, just above the arm's upper face at 4.19.
    k.post(t, "Pole", Color::rgb8(50, 55, 60), {0.0f, 0.4f, 0.0f}, 0.07f, 3.8f);
    k.box(t, "Arm", Color::rgb8(50, 55, 60), {0.0f, 4.15f, -0.4f}, {0.08f, 0.08f, 0.9f});
    // The head hangs a centimetre under the arm's top, not level with it.
    k.box(t, "Head", kDark, {0.0f, 4.09f, -0.85f}, {0.35f, 0.18f, 0.5f});
    // Unlit, so it looks bright on its shaded side too. The head's underside is at 4.0 and the
    // bulb reaches down to 3.92, so only its lower 8 centimetres show. The collider flag is the
    // default, written out to get to the shader argument.
    k.part(t, "Bulb", sphereMesh(), Color::rgb8(255, 240, 170), {0.0f, 3.98f, -0.85f}, {0.22f, 0.12f, 0.3f},
           Vector3{0.0f}, true, ShaderKind::Unlit);
}

void buildHydrant(Kit& k, int) {
    Transform& t = k.root();
    const Color red = Color::rgb8(210, 40, 35);
    k.post(t, "Base", red, {0.0f, 0.0f, 0.0f}, 0.2f, 0.1f);
    k.post(t, "Barrel", red, {0.0f, 0.1f, 0.0f}, 0.14f, 0.5f);
    k.ball(t, "Cap", red, {0.0f, 0.6f, 0.0f}, {0.3f, 0.22f, 0.3f});
    // The side nozzles are turned about z to point along x, the front one about x to point along
    // z.
    k.disc(t, "NozzleLeft", Color::rgb8(230, 200, 60), {-0.18f, 0.42f, 0.0f}, 0.06f, 0.1f, {0.0f, 0.0f, 90.0f});
    k.disc(t, "NozzleRight", Color::rgb8(230, 200, 60), {0.18f, 0.42f, 0.0f}, 0.06f, 0.1f, {0.0f, 0.0f, 90.0f});
    k.disc(t, "NozzleFront", Color::rgb8(230, 200, 60), {0.0f, 0.38f, -0.17f}, 0.08f, 0.1f, {90.0f, 0.0f, 0.0f});
}

void buildBin(Kit& k, int v) {
    Transform& t = k.root();
    const Color c = pick({Color::rgb8(40, 110, 60), Color::rgb8(50, 60, 70), Color::rgb8(40, 80, 150)}, v);
    k.post(t, "Bin", c, {0.0f, 0.0f, 0.0f}, 0.3f, 0.85f);
    k.post(t, "Lid", kDark, {0.0f, 0.85f, 0.0f}, 0.33f, 0.08f);
    // The bin's radius is 0.3 and the band reaches 0.31 at the front, so it stands out by a
    // centimetre at the middle and sinks into the curve behind.
    k.box(t, "Band", kWhite, {0.0f, 0.55f, -0.28f}, {0.3f, 0.1f, 0.06f});
}

void buildMailbox(Kit& k, int) {
    Transform& t = k.root();
    const Color red = Color::rgb8(200, 30, 35);
    k.post(t, "Pillar", red, {0.0f, 0.0f, 0.0f}, 0.27f, 1.15f);
    // Centred on the pillar's top edge, so the lower half is buried and 15 centimetres show as the
    // rounded cap.
    k.ball(t, "Dome", red, {0.0f, 1.15f, 0.0f}, {0.56f, 0.3f, 0.56f});
    k.box(t, "Slot", kDark, {0.0f, 0.95f, -0.25f}, {0.3f, 0.05f, 0.06f});
    k.box(t, "Plate", kWhite, {0.0f, 0.7f, -0.26f}, {0.2f, 0.14f, 0.03f});
}

void buildBusStop(Kit& k, int v) {
    Transform& t = k.root();
    const Color frame = pick({Color::rgb8(40, 90, 160), Color::rgb8(60, 60, 65), Color::rgb8(40, 120, 80)}, v);
    // A pair of posts and a pane for each end of the shelter; the long side towards -z stays open.
    for (int side = -1; side <= 1; side += 2) {
        const float x = 1.5f * static_cast<float>(side);
        k.box(t, "Post", frame, {x, 1.25f, 0.55f}, {0.08f, 2.5f, 0.08f});
        k.box(t, "Post", frame, {x, 1.25f, -0.55f}, {0.08f, 2.5f, 0.08f});
        k.glass(t, "SideGlass", {x, 1.35f, 0.0f}, {0.04f, 1.9f, 1.0f}, Color::rgb8(170, 205, 225));
    }
    k.box(t, "Roof", frame, {0.0f, 2.55f, 0.0f}, {3.3f, 0.1f, 1.4f});
    k.glass(t, "BackGlass", {0.0f, 1.35f, 0.55f}, {2.9f, 1.9f, 0.04f}, Color::rgb8(170, 205, 225));
    k.box(t, "Seat", kMetal, {0.0f, 0.5f, 0.35f}, {2.2f, 0.06f, 0.35f});
    k.box(t, "Timetable", kWhite, {1.2f, 1.5f, 0.5f}, {0.5f, 0.7f, 0.03f});
    // The sign's pole stands at -1.9, clear of the roof, which ends at -1.65.
    k.post(t, "SignPole", kMetal, {-1.9f, 0.0f, -0.5f}, 0.04f, 2.6f);
    k.disc(t, "Sign", Color::rgb8(240, 200, 40), {-1.9f, 2.6f, -0.5f}, 0.28f, 0.04f, {90.0f, 0.0f, 0.0f});
}

void buildFence(Kit& k, int v) {
    Transform& t = k.root();
    const Color c = pick({kWhite, kWood, Color::rgb8(60, 110, 70)}, v);
    k.box(t, "RailLow", c, {0.0f, 0.3f, 0.0f}, {3.0f, 0.08f, 0.05f});
    k.box(t, "RailHigh", c, {0.0f, 0.75f, 0.0f}, {3.0f, 0.08f, 0.05f});
    // Eleven pickets 0.29 apart run from -1.45 to 1.45. With half a picket's width added the ends
    // come to 1.5 each way, flush with the 3 metre rails, so lengths can be set end to end.
    for (int i = 0; i < 11; ++i) {
        const float x = -1.45f + 0.29f * static_cast<float>(i);
        k.box(t, "Picket", c, {x, 0.5f, -0.04f}, {0.1f, 1.0f, 0.03f});
        k.cone(t, "PicketTip", c, {x, 1.0f, -0.04f}, 0.06f, 0.12f);
    }
}

void buildHedge(Kit& k, int v) {
    Transform& t = k.root();
    const Color c = pick({Color::rgb8(55, 120, 55), Color::rgb8(70, 135, 60), Color::rgb8(45, 105, 50)}, v);
    k.box(t, "Hedge", c, {0.0f, 0.6f, 0.0f}, {3.0f, 1.2f, 0.8f});
    // Each mound is centred on the hedge's flat top, so just its upper half of 17.5 centimetres
    // shows and breaks the straight edge.
    for (int i = 0; i < 3; ++i)
        k.ball(t, "Top", c, {-1.0f + 1.0f * static_cast<float>(i), 1.2f, 0.0f}, {1.1f, 0.35f, 0.8f});
}

void buildKiosk(Kit& k, int v) {
    Transform& t = k.root();
    const Color c = pick({Color::rgb8(40, 110, 70), Color::rgb8(200, 80, 50), Color::rgb8(60, 90, 160)}, v);
    k.block(t, "Booth", c, {-1.0f, 0.0f, -0.9f}, {1.0f, 1.0f, 0.9f});
    // The upper part starts at z = -0.2 while the booth below starts at -0.9, which leaves the
    // open space over the counter. The two corner posts stand at the front of that gap.
    k.block(t, "Back", c, {-1.0f, 1.0f, -0.2f}, {1.0f, 2.3f, 0.9f});
    k.box(t, "CornerLeft", c, {-0.95f, 1.65f, -0.85f}, {0.1f, 1.3f, 0.1f});
    k.box(t, "CornerRight", c, {0.95f, 1.65f, -0.85f}, {0.1f, 1.3f, 0.1f});
    k.box(t, "Counter", kWhite, {0.0f, 1.03f, -0.75f}, {2.1f, 0.06f, 0.4f});
    k.box(t, "Roof", Color::rgb8(240, 235, 220), {0.0f, 2.4f, -0.1f}, {2.5f, 0.2f, 2.3f});
    // The counter's top is at 1.06; papers and magazines have different heights, so each is
    // centred half its own height above that.
    k.box(t, "Papers", Color::rgb8(230, 220, 200), {-0.4f, 1.12f, -0.7f}, {0.6f, 0.12f, 0.3f});
    k.box(t, "Magazines", Color::rgb8(220, 60, 90), {0.4f, 1.1f, -0.7f}, {0.5f, 0.08f, 0.3f});
}

// Wheels: an axle joint the waypoint follower turns about x (and about y to
// steer), with the tyre and a hub whose bar shows the wheel turning.
SceneObject& wheel(Kit& k, PropParts& parts, const std::string& name, const Vector3& at, float radius,
                   float width) {
    // The pivot stays unrotated so that it can be turned about x or y directly; the quarter turn
    // that lays the cylinder on its side belongs to the tyre and hub beneath it.
    SceneObject& w = k.pivot(k.root(), name, at);
    k.disc(w.transform(), "Tyre", Color::rgb8(30, 30, 32), Vector3{0.0f}, radius, width, {0.0f, 0.0f, 90.0f});
    // Which side of the vehicle the wheel is on, so that hub and bar stand out on the outer face.
    // The hub shows 2 centimetres beyond the tyre and the bar 3.5, in front of it.
    const float side = at.x < 0.0f ? -1.0f : 1.0f;
    k.disc(w.transform(), "Hub", Color::rgb8(190, 190, 195), {side * 0.02f, 0.0f, 0.0f}, radius * 0.55f, width,
           {0.0f, 0.0f, 90.0f});
    k.box(w.transform(), "HubBar", Color::rgb8(90, 90, 95), {side * (width * 0.5f + 0.025f), 0.0f, 0.0f},
          {0.02f, radius * 1.0f, radius * 0.18f});
    // Recorded in the order of the calls: the vehicles here add front left, front right, back
    // left, back right.
    parts.wheels.push_back(&w);
    return w;
}

// The axles are set one radius above the root, so the tyres touch y = 0. Only the front pair is
// also recorded by name, which is what tells steered wheels from the rest.
void fourWheels(Kit& k, PropParts& parts, float halfTrack, float frontZ, float backZ, float radius, float width) {
    parts.frontLeftWheel = &wheel(k, parts, "WheelFrontLeft", {-halfTrack, radius, frontZ}, radius, width);
    parts.frontRightWheel = &wheel(k, parts, "WheelFrontRight", {halfTrack, radius, frontZ}, radius, width);
    wheel(k, parts, "WheelBackLeft", {-halfTrack, radius, backZ}, radius, width);
    wheel(k, parts, "WheelBackRight", {halfTrack, radius, backZ}, radius, width);
}

void buildCar(Kit& k, PropParts& parts, int v, bool taxi) {
    Transform& t = k.root();
    const Color paint = taxi ? Color::rgb8(250, 200, 30)
                             : pick({Color::rgb8(200, 40, 40), Color::rgb8(40, 90, 180), Color::rgb8(235, 235, 235),
                                     Color::rgb8(160, 165, 170), Color::rgb8(50, 130, 80)},
                                    v);
    const Color dark = Color::rgb8(50, 60, 75);
    // Bodywork sits on the root with the bonnet towards +z, the opposite way from the buildings'
    // fronts.
    k.box(t, "Body", paint, {0.0f, 0.62f, 0.0f}, {1.8f, 0.6f, 4.2f});
    k.box(t, "Cabin", paint, {0.0f, 1.2f, -0.25f}, {1.65f, 0.56f, 2.2f});
    k.glass(t, "Windscreen", {0.0f, 1.2f, 0.87f}, {1.5f, 0.48f, 0.04f}, dark);
    k.glass(t, "RearScreen", {0.0f, 1.2f, -1.37f}, {1.5f, 0.48f, 0.04f}, dark);
    // One slab serves both sides: at 1.68 wide against the cabin's 1.65, it shows 1.5 centimetres
    // out on the left and on the right, and the rest is hidden inside.
    k.glass(t, "SideWindows", {0.0f, 1.22f, -0.25f}, {1.68f, 0.4f, 1.9f}, dark);
    k.box(t, "Bumper", kDark, {0.0f, 0.4f, 2.12f}, {1.85f, 0.18f, 0.1f});
    k.box(t, "BumperBack", kDark, {0.0f, 0.4f, -2.12f}, {1.85f, 0.18f, 0.1f});
    k.box(t, "LightLeft", Color::rgb8(255, 250, 210), {-0.6f, 0.72f, 2.11f}, {0.3f, 0.14f, 0.04f});
    k.box(t, "LightRight", Color::rgb8(255, 250, 210), {0.6f, 0.72f, 2.11f}, {0.3f, 0.14f, 0.04f});
    k.box(t, "TailLeft", Color::rgb8(200, 30, 30), {-0.65f, 0.72f, -2.11f}, {0.25f, 0.12f, 0.04f});
    k.box(t, "TailRight", Color::rgb8(200, 30, 30), {0.65f, 0.72f, -2.11f}, {0.25f, 0.12f, 0.04f});
    if (taxi) {
        k.box(t, "TaxiSign", kWhite, {0.0f, 1.58f, -0.25f}, {0.6f, 0.2f, 0.3f});
        // Wider than the body by a centimetre on each side, by the same trick as the side windows.
        k.box(t, "Checks", kDark, {0.0f, 0.7f, 0.0f}, {1.82f, 0.1f, 2.0f});
    }
    fourWheels(k, parts, 0.82f, 1.35f, -1.35f, 0.34f, 0.24f);
}

// A box van: the cab at the front (+z), the hold behind it open at the back
// (-z) behind one wide door, deep enough for a dog to hide in.
void buildVan(Kit& k, PropParts& parts, int v) {
    Transform& t = k.root();
    const Color paint = pick({kWhite, Color::rgb8(60, 110, 170), Color::rgb8(220, 150, 40), Color::rgb8(90, 140, 90)},
                             v);
    // The measures that hold, cab and door have in common. The hold is 3.6 long and its clear
    // height runs from 0.6 to 2.42, under the 0.08 roof slab; the rear door is given the same 1.82
    // height, so changing floorY or roofY moves everything together.
    const float floorY = 0.6f, roofY = 2.5f, halfW = 1.0f, backZ = -2.6f, bulkheadZ = 1.0f;
    k.block(t, "Floor", Color::rgb8(80, 80, 85), {-halfW, 0.4f, backZ}, {halfW, floorY, bulkheadZ});
    k.block(t, "SideLeft", paint, {-halfW, floorY, backZ}, {-halfW + 0.08f, roofY, bulkheadZ});
    k.block(t, "SideRight", paint, {halfW - 0.08f, floorY, backZ}, {halfW, roofY, bulkheadZ});
    k.block(t, "Top", paint, {-halfW, roofY - 0.08f, backZ}, {halfW, roofY, bulkheadZ});
    // Inside the sides and under the roof, so that no two faces lie in one
    // plane.
    k.block(t, "Bulkhead", Color::rgb8(110, 110, 115), {-halfW + 0.08f, floorY, bulkheadZ - 0.08f},
            {halfW - 0.08f, roofY - 0.08f, bulkheadZ});
    k.block(t, "Cab", paint, {-halfW, 0.4f, bulkheadZ}, {halfW, 1.25f, 2.6f});
    k.block(t, "CabTop", paint, {-halfW, 1.25f, bulkheadZ}, {halfW, 2.1f, 1.9f});
    k.glass(t, "Windscreen", {0.0f, 1.68f, 1.92f}, {1.85f, 0.75f, 0.05f}, Color::rgb8(50, 60, 75));
    // A single slab through the cab, a centimetre wider than it on each side, gives both side
    // windows.
    k.glass(t, "CabWindows", {0.0f, 1.7f, 1.45f}, {2.02f, 0.6f, 0.8f}, Color::rgb8(50, 60, 75));
    k.box(t, "Bumper", kDark, {0.0f, 0.45f, 2.62f}, {2.05f, 0.2f, 0.1f});
    k.box(t, "LightLeft", Color::rgb8(255, 250, 210), {-0.7f, 0.95f, 2.61f}, {0.3f, 0.16f, 0.04f});
    k.box(t, "LightRight", Color::rgb8(255, 250, 210), {0.7f, 0.95f, 2.61f}, {0.3f, 0.16f, 0.04f});
    k.box(t, "Stripe", Color::rgb8(200, 50, 50), {0.0f, 1.5f, -0.8f}, {2.03f, 0.2f, 3.4f});
    // The rear door, over the whole back of the hold.
    door(k, parts, t, -halfW, backZ, 2.0f * halfW, roofY - floorY - 0.08f, paint, floorY);
    // The rear axle at -1.7 is nearer the middle than the front one at 1.8; the radius of 0.4 also
    // sets how high the axles lie.
    fourWheels(k, parts, 0.9f, 1.8f, -1.7f, 0.4f, 0.28f);
}

void buildBus(Kit& k, PropParts& parts, int v) {
    Transform& t = k.root();
    const Color paint = pick({Color::rgb8(200, 40, 40), Color::rgb8(40, 120, 200), Color::rgb8(60, 150, 80)}, v);
    // The body's underside is at 1.85 - 1.45 = 0.4 and its roof at 3.3. Windows and skirt are
    // slabs slightly wider than 2.5, so they show on both flanks.
    k.box(t, "Body", paint, {0.0f, 1.85f, 0.0f}, {2.5f, 2.9f, 11.0f});
    k.glass(t, "Windows", {0.0f, 2.35f, -0.3f}, {2.54f, 1.0f, 9.6f}, Color::rgb8(60, 75, 90));
    k.glass(t, "Windscreen", {0.0f, 2.2f, 5.51f}, {2.2f, 1.4f, 0.04f}, Color::rgb8(60, 75, 90));
    k.box(t, "Skirt", kWhite, {0.0f, 1.0f, 0.0f}, {2.52f, 0.25f, 11.02f});
    k.box(t, "RouteSign", Color::rgb8(250, 170, 40), {0.0f, 3.05f, 5.51f}, {1.6f, 0.3f, 0.04f});
    // A painted panel on the -x side, not a hinged door, so parts.door stays unset for a bus.
    k.box(t, "DoorFront", Color::rgb8(60, 75, 90), {-1.26f, 1.6f, 4.3f}, {0.04f, 2.0f, 1.0f});
    // The axles are not placed evenly: 1.9 from the front end and 2.3 from the back. Their height
    // of 0.5 equals the radius, which keeps the tyres on the ground.
    parts.frontLeftWheel = &wheel(k, parts, "WheelFrontLeft", {-1.1f, 0.5f, 3.6f}, 0.5f, 0.3f);
    parts.frontRightWheel = &wheel(k, parts, "WheelFrontRight", {1.1f, 0.5f, 3.6f}, 0.5f, 0.3f);
    wheel(k, parts, "WheelBackLeft", {-1.1f, 0.5f, -3.2f}, 0.5f, 0.3f);
    wheel(k, parts, "WheelBackRight", {1.1f, 0.5f, -3.2f}, 0.5f, 0.3f);
}

void buildCrate(Kit& k, int v) {
    Transform& t = k.root();
    const Color c = pick({kWood, Color::rgb8(170, 130, 80), Color::rgb8(130, 90, 55)}, v);
    k.box(t, "Crate", c, {0.0f, 0.4f, 0.0f}, Vector3{0.8f});
    // Slats at heights 0.15 and 0.65, on the front and the back; their inner faces go half a
    // centimetre into the crate so no gap shows.
    for (int i = -1; i <= 1; i += 2) {
        k.box(t, "Slat", kDarkWood, {0.0f, 0.4f + 0.25f * static_cast<float>(i), -0.41f}, {0.82f, 0.1f, 0.03f});
        k.box(t, "Slat", kDarkWood, {0.0f, 0.4f + 0.25f * static_cast<float>(i), 0.41f}, {0.82f, 0.1f, 0.03f});
    }
    // Runs corner to corner across the front only, its face a centimetre ahead of the slats it
    // crosses.
    k.box(t, "Brace", kDarkWood, {0.0f, 0.4f, -0.42f}, {0.1f, 0.95f, 0.03f}, {0.0f, 0.0f, 45.0f});
}

void buildPlanter(Kit& k, int v) {
    Transform& t = k.root();
    const Color c = pick({Color::rgb8(170, 160, 150), Color::rgb8(180, 90, 60), kDarkWood}, v);
    const Color flower = pick({Color::rgb8(240, 80, 90), Color::rgb8(250, 210, 60), Color::rgb8(170, 90, 200)}, v);
    k.block(t, "Box", c, {-0.6f, 0.0f, -0.3f}, {0.6f, 0.5f, 0.3f});
    k.block(t, "Soil", Color::rgb8(90, 60, 40), {-0.55f, 0.5f, -0.25f}, {0.55f, 0.53f, 0.25f});
    // Plants at -0.42, -0.14, 0.14 and 0.42. The leaves begin at 0.51, inside the soil that ends
    // at 0.53, so they do not float over it.
    for (int i = 0; i < 4; ++i) {
        const float x = -0.42f + 0.28f * static_cast<float>(i);
        k.ball(t, "Leaves", kLeaf, {x, 0.62f, 0.0f}, {0.26f, 0.22f, 0.3f});
        k.ball(t, "Flower", flower, {x, 0.76f, -0.05f}, Vector3{0.14f});
    }
}

void buildFountain(Kit& k, int) {
    Transform& t = k.root();
    const Color stone = Color::rgb8(190, 185, 175);
    k.post(t, "Basin", stone, {0.0f, 0.0f, 0.0f}, 1.6f, 0.5f);
    // The mesh is 2 high, so a y scale of 0.02 makes a sheet 4 centimetres thick, 2 of them above
    // the basin's top. It is 3.0 across on a basin of 3.2, which leaves a rim of stone showing.
    k.part(t, "Water", cylinderMesh(), Color::rgb8(90, 160, 220, 200), {0.0f, 0.5f, 0.0f}, {3.0f, 0.02f, 3.0f},
           Vector3{0.0f}, true, ShaderKind::Transparent);
    k.post(t, "Column", stone, {0.0f, 0.5f, 0.0f}, 0.2f, 1.0f);
    k.post(t, "Bowl", stone, {0.0f, 1.5f, 0.0f}, 0.6f, 0.15f);
    // Placed with part directly, as cone() has no way to ask for a transparent shader. Its base is
    // at 1.95 - 0.3 = 1.65, the top of the bowl.
    k.part(t, "Spout", coneMesh(), Color::rgb8(200, 230, 250, 190), {0.0f, 1.95f, 0.0f}, {0.3f, 0.6f, 0.3f},
           Vector3{0.0f}, true, ShaderKind::Transparent);
}

// Ground tiles: a thin slab whose top is at y = `top`.
SceneObject& slab(Kit& k, const std::string& name, Color c, float sx, float sz, float top, float thickness = 0.1f) {
    // The thickness goes downwards from the given top: a pavement with its top at 0.06 and 0.16
    // thick is centred at -0.02 and reaches down to -0.1.
    return k.box(k.root(), name, c, {0.0f, top - thickness * 0.5f, 0.0f}, {sx, thickness, sz});
}

void buildRoad(Kit& k, int) {
    slab(k, "Road", Color::rgb8(70, 70, 75), 10.0f, 8.0f, 0.0f);
    // The marks rise 1 centimetre above the road so the two tops do not share a plane. They are
    // 3.4 apart within a tile and 3.2 across the join of two 10 metre tiles, so a row of tiles
    // reads as one broken line.
    for (int i = 0; i < 3; ++i)
        k.box(k.root(), "LaneMark", kWhite, {-3.4f + 3.4f * static_cast<float>(i), 0.005f, 0.0f}, {1.8f, 0.01f, 0.18f});
}

void buildCrossing(Kit& k, int) {
    slab(k, "Road", Color::rgb8(70, 70, 75), 4.0f, 8.0f, 0.0f);
    // Seven stripes 1.1 apart, from -3.3 to 3.3, fill the same 8 metre depth as the road tile, so
    // a crossing fits into a run of road.
    for (int i = 0; i < 7; ++i)
        k.box(k.root(), "Stripe", kWhite, {0.0f, 0.005f, -3.3f + 1.1f * static_cast<float>(i)}, {3.0f, 0.01f, 0.55f});
}

void buildPavement(Kit& k, int v) {
    const Color c = pick({Color::rgb8(185, 180, 170), Color::rgb8(200, 190, 175), Color::rgb8(170, 170, 175)}, v);
    // The top lies at 0.06, higher than the road at 0 and the grass at 0.02, so tiles that overlap
    // do not have tops in one plane.
    slab(k, "Pavement", c, 10.0f, 3.0f, 0.06f, 0.16f);
    // The kerb stands a centimetre proud of the paving: level with it, the two
    // tops fought over the same depth and the kerb's line came and went as
    // the camera moved.
    k.box(k.root(), "Kerb", Color::rgb8(150, 150, 150), {0.0f, -0.015f, -1.45f}, {10.0f, 0.17f, 0.14f});
}

void buildGrass(Kit& k, int v) {
    const Color c = pick({Color::rgb8(110, 170, 80), Color::rgb8(95, 160, 75), Color::rgb8(125, 180, 90)}, v);
    slab(k, "Grass", c, 10.0f, 10.0f, 0.02f);
}

void buildPizzaSign(Kit& k, PropParts& parts) {
    // The same big pizza as on the pizzeria, on a tall post.
    Transform& t = k.root();
    // Set back to z = 0.2, so the pole passes behind the pizza instead of through it.
    k.post(t, "Pole", kMetal, {0.0f, 0.0f, 0.2f}, 0.08f, 2.4f);
    SceneObject& sign = k.pivot(t, "PizzaSign", {0.0f, 1.0f, 0.0f});
    Transform& face = k.pivot(sign.transform(), "Pizza", {0.0f, 1.5f, 0.0f}).transform();
    k.disc(face, "Crust", Color::rgb8(215, 160, 80), Vector3{0.0f}, 0.9f, 0.15f, {90.0f, 0.0f, 0.0f});
    // The layers are stepped as on the pizzeria's roof, here by 2.5 centimetres: fronts at -0.075,
    // -0.1 and -0.125.
    k.disc(face, "Cheese", Color::rgb8(250, 210, 80), {0.0f, 0.0f, -0.05f}, 0.77f, 0.1f, {90.0f, 0.0f, 0.0f});
    const std::array<Vector3, 5> salami{{{0.3f, 0.3f, 0}, {-0.35f, 0.2f, 0}, {0.0f, -0.4f, 0}, {-0.2f, -0.1f, 0},
                                         {0.4f, -0.2f, 0}}};
    for (const auto& s : salami)
        k.disc(face, "Salami", Color::rgb8(190, 40, 35), s + Vector3{0.0f, 0.0f, -0.11f}, 0.12f, 0.03f,
               {90.0f, 0.0f, 0.0f});
    // Unlike the sign on the roof, this pivot carries only the pizza; the pole hangs on the root
    // and stays where it is.
    parts.sign = &sign;
}

using Builder = std::function<void(Kit&, PropParts&, int)>;

// The one place where kinds are named: a new kind needs a row here, and rows in surfaceOf if its
// parts are to have a texture. The shared signature lets builders ignore what they do not use.
// Sidewalk is a second name for the pavement, and the taxi is the car builder with its flag set.
const std::vector<std::pair<std::string, Builder>>& builders() {
    static const std::vector<std::pair<std::string, Builder>> table{
        {"house", [](Kit& k, PropParts& p, int v) { buildHouse(k, p, v); }},
        {"shop", [](Kit& k, PropParts& p, int v) { buildShop(k, p, v, false); }},
        {"apartment", [](Kit& k, PropParts&, int v) { buildApartment(k, v); }},
        {"pizzeria", [](Kit& k, PropParts& p, int v) { buildShop(k, p, v, true); }},
        {"tree", [](Kit& k, PropParts&, int v) { buildTree(k, v); }},
        {"bush", [](Kit& k, PropParts&, int v) { buildBush(k, v); }},
        {"bench", [](Kit& k, PropParts&, int v) { buildBench(k, v); }},
        {"lamp", [](Kit& k, PropParts&, int v) { buildLamp(k, v); }},
        {"hydrant", [](Kit& k, PropParts&, int v) { buildHydrant(k, v); }},
        {"bin", [](Kit& k, PropParts&, int v) { buildBin(k, v); }},
        {"mailbox", [](Kit& k, PropParts&, int v) { buildMailbox(k, v); }},
        {"bus_stop", [](Kit& k, PropParts&, int v) { buildBusStop(k, v); }},
        {"fence", [](Kit& k, PropParts&, int v) { buildFence(k, v); }},
        {"hedge", [](Kit& k, PropParts&, int v) { buildHedge(k, v); }},
        {"kiosk", [](Kit& k, PropParts&, int v) { buildKiosk(k, v); }},
        {"car", [](Kit& k, PropParts& p, int v) { buildCar(k, p, v, false); }},
        {"van", [](Kit& k, PropParts& p, int v) { buildVan(k, p, v); }},
        {"bus", [](Kit& k, PropParts& p, int v) { buildBus(k, p, v); }},
        {"taxi", [](Kit& k, PropParts& p, int v) { buildCar(k, p, v, true); }},
        {"crate", [](Kit& k, PropParts&, int v) { buildCrate(k, v); }},
        {"planter", [](Kit& k, PropParts&, int v) { buildPlanter(k, v); }},
        {"fountain", [](Kit& k, PropParts&, int v) { buildFountain(k, v); }},
        {"road", [](Kit& k, PropParts&, int v) { buildRoad(k, v); }},
        {"pavement", [](Kit& k, PropParts&, int v) { buildPavement(k, v); }},
        {"grass", [](Kit& k, PropParts&, int v) { buildGrass(k, v); }},
        {"crossing", [](Kit& k, PropParts&, int v) { buildCrossing(k, v); }},
        {"sidewalk", [](Kit& k, PropParts&, int v) { buildPavement(k, v); }},
        {"pizza_sign", [](Kit& k, PropParts& p, int) { buildPizzaSign(k, p); }},
    };
    return table;
}

}  // namespace

// One controller for all doors, made at the first call. The state names added here are the ones
// DoorAnimationSet::apply asks about, so they must come from the same constants.
engine::AnimatorControllerPtr doorController() {
    static const engine::AnimatorControllerPtr c = [] {
        auto ctl = std::make_shared<engine::AnimatorController>("Door");
        ctl->addState(kDoorCloseState).addState(kDoorOpenState).setAnimationSet(std::make_shared<DoorAnimationSet>());
        return ctl;
    }();
    return c;
}

// Taken from the builders' table once, in its order, so the list cannot drift apart from what
// buildProp accepts.
const std::vector<std::string>& propKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> k;
        for (const auto& [name, build] : builders()) k.push_back(name);
        return k;
    }();
    return kinds;
}

// The match is exact, capitals included; a kind that passes here is one buildProp will find.
bool isPropKind(const std::string& kind) {
    const auto& k = propKinds();
    return std::find(k.begin(), k.end(), kind) != k.end();
}

PropParts buildProp(engine::Engine& e, const std::string& kind, const std::string& name, int variant,
                    engine::Transform* parent) {
    PropParts parts;
    const auto& table = builders();
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& b) { return b.first == kind; });
    // An unknown kind gives back empty parts, and nothing has been created in the scene by then.
    // Callers can tell by the missing root.
    if (it == table.end()) return parts;
    // Opened after the lookup and closed on return, so it spans the creation of the root and of
    // every part.
    engine::Engine::BuildScope scope(e);
    parts.root = &e.createObject(name, parent);
    // The root has just been made and is not moved while the builder runs. The shading measures
    // heights from the root, so ground shade is baked as if the prop stood at its own y = 0,
    // wherever it is put afterwards.
    Kit kit(e, *parts.root, kind);
    it->second(kit, parts, variant);
    return parts;
}

}  // namespace Quillon::content
