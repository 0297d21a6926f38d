/*
 * Answers ray and sphere casts against the enabled colliders through a Bullet collision world. A
 * collider that moves or changes shape is merely put in a queue; the next query calls catchUp(),
 * which refreshes the queued colliders and places them in the world or takes them out, so Bullet
 * must not be asked before that. A query then checks its input, runs a Bullet test with a callback
 * that filters by layer and gathers Found records, and makeHit() turns these into RaycastHits.
 * Fractions in Found are of the limited cast length, so the same length must be used to turn them
 * into distances.
 */
#include "engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

Transform* RaycastHit::transform() const { return sceneObject ? &sceneObject->transform() : nullptr; }

namespace {

btDefaultCollisionConstructionInfo smallPools() {
    // Queries need a handful of contact manifolds at a time, not thousands.
    btDefaultCollisionConstructionInfo info;
    // Small pools do not cap the work: by default Bullet allocates from the heap when a pool runs
    // out.
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}

// The pointer is set to the Collider in its constructor, so the cast back must name the same type.
// The probe object in sweep() has no collider behind it and must not be passed on from here to
// code that expects one.
Collider* colliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

// The layer filter. Each collider's broadphase group is 1 << layer, but an
// object may have changed layer since it joined; the group is brought up to
// date here, as the query meets it, and the object's current layer decides.
bool layerPasses(btBroadphaseProxy* proxy, std::uint32_t mask) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // With layer 3 the group is 8: a mask of 10 (8 + 2) lets the object through, a mask of 2 does
    // not. Layer 31 makes the group negative as an int, which is why the test below goes back to
    // unsigned.
    const int group = static_cast<int>(Layers::maskOf(colliderOf(o)->sceneObject().layer()));
    if (proxy->m_collisionFilterGroup != group) proxy->m_collisionFilterGroup = group;
    return (static_cast<std::uint32_t>(group) & mask) != 0;
}

// A normalised direction and a usable length, or false when the cast cannot
// hit anything.
bool prepareCast(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir, float& length) {
    if (!(maxDistance > 0.0f)) return false;  // also refuses NaN
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // The direction may have any length but zero. A NaN component makes the length NaN and fails
    // the first test; a length that overflows to infinity fails the second.
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    dir = direction / len;
    // An infinite maxDistance would make the end point infinite or NaN, so it is cut to a finite
    // length. A direction of (0, 0, 5) with maxDistance 20 gives dir (0, 0, 1) and length 20.
    length = std::min(maxDistance, Physics::MaxCastDistance);
    return true;
}

// One raw hit, held until makeHit() converts it. The fraction runs from 0 at the origin to 1 at
// the end of the cast, and the normal is in world space.
struct Found {
    const btCollisionObject* object;
    float fraction;
    btVector3 normal;
    btVector3 point;  // sweeps only
    int triangle;
};

// Bullet gives no shape info for a plain convex shape such as a box. The -1 then makes
// triangleNormal() return false, and the caller falls back to Bullet's normal.
int triangleOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct ClosestRay : btCollisionWorld::RayResultCallback {
    std::uint32_t mask;
    Found found{};

    explicit ClosestRay(std::uint32_t m) : mask(m) {
        // needsCollision() below replaces the base class's test of these two fields, so the layer
        // mask is what decides.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = static_cast<int>(m);
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return layerPasses(proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet cuts the ray at this fraction and reports only nearer hits afterwards, so each
        // result can overwrite the last without a comparison.
        m_closestHitFraction = r.m_hitFraction;
        // hasHit(), which raycast() asks, looks at this pointer.
        m_collisionObject = r.m_collisionObject;
        found.object = r.m_collisionObject;
        found.fraction = r.m_hitFraction;
        found.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        found.triangle = triangleOf(r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

// Keeps the nearest hit of each collider: a mesh reports one hit per
// triangle, and twice where a ray crosses an edge two triangles share.
void keepNearest(std::vector<Found>& hits, const Found& f) {
    for (Found& h : hits)
        if (h.object == f.object) {
            // A mesh met at 0.6 and then at 0.2 ends up with the 0.2 hit in the same slot. On a
            // tie the first one stays.
            if (f.fraction < h.fraction) h = f;
            return;
        }
    hits.push_back(f);
}

struct AllRays : btCollisionWorld::RayResultCallback {
    std::uint32_t mask;
    std::vector<Found> hits;

    explicit AllRays(std::uint32_t m) : mask(m) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = static_cast<int>(m);
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return layerPasses(proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The point stays zero because makeHit() works out a ray's point from the fraction.
        keepNearest(hits, Found{r.m_collisionObject, r.m_hitFraction, n, btVector3(0, 0, 0),
                                triangleOf(r.m_localShapeInfo)});
        return m_closestHitFraction;  // unchanged: the ray goes on to the end
    }
};

// What a sphere touches where a cast starts.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    std::uint32_t mask;
    const btCollisionObject* probe;
    std::vector<Found> hits;

    Overlaps(std::uint32_t m, const btCollisionObject* p) : mask(m), probe(p) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = static_cast<int>(m);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return layerPasses(proxy, mask); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // The probe is told apart by its address, so it does not matter on which side of the pair
        // Bullet puts it. The point taken is the one on the other object, not the one on the
        // sphere.
        const bool probeFirst = a->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? b->getCollisionObject() : a->getCollisionObject();
        const btVector3 point = probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        // One record per collider is enough, so later contact points of the same one are dropped;
        // the point kept is the first reported, not necessarily the deepest. The zero normal is a
        // placeholder that sweep() replaces.
        for (const Found& h : hits)
            if (h.object == other) return 0;
        hits.push_back(Found{other, 0.0f, btVector3(0, 0, 0), point, -1});
        return 0;
    }
    bool contains(const btCollisionObject* o) const {
        return std::any_of(hits.begin(), hits.end(), [&](const Found& h) { return h.object == o; });
    }
};

struct Sweep : btCollisionWorld::ConvexResultCallback {
    std::uint32_t mask;
    // Held by reference: the overlaps must be gathered before the sweep runs and must outlive it.
    const Overlaps& skip;  // colliders touched at the start are not swept
    Vector3 dir;
    bool all;
    std::vector<Found> hits;

    Sweep(std::uint32_t m, const Overlaps& s, const Vector3& d, bool a) : mask(m), skip(s), dir(d), all(a) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = static_cast<int>(m);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return layerPasses(proxy, mask) && !skip.contains(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int triangle = triangleOf(r.m_localShapeInfo);
        // A face normal along the motion means the sphere comes from behind: for dir (0, 0, 1), a
        // face of (0, 0, 1) gives 1 and is skipped, while (0, 0, -1) gives -1 and counts.
        // Returning the fraction unchanged lets the sweep go on to surfaces further away. Shapes
        // without triangles have no face normal and skip this test.
        Vector3 face;
        // Meshes are one-sided for sweeps as for rays: skip a triangle met
        // from behind.
        if (colliderOf(r.m_hitCollisionObject)->triangleNormal(triangle, face) && glm::dot(face, dir) > 0.0f)
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The surface pushes back against the motion.
        if (n.dot(toBullet(dir)) > 0) n = -n;
        // Despite its name, m_hitPointLocal holds a world-space point in Bullet's convex sweeps,
        // so it is stored without a transform.
        keepNearest(hits, Found{r.m_hitCollisionObject, r.m_hitFraction, n, r.m_hitPointLocal, triangle});
        if (all) return m_closestHitFraction;
        // Shortening the sweep spares Bullet the colliders behind this hit. Several records may
        // still be gathered on the way, and sweep() picks the nearest.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

}  // namespace

// The order of the Bullet members matters: the dispatcher, broadphase and world each hold pointers
// to members declared above them, and destruction runs in reverse.
struct Physics::Impl {
    btDefaultCollisionConfiguration config{smallPools()};
    btCollisionDispatcher dispatcher{&config};
    // Queries never ask which objects overlap each other: no pair bookkeeping.
    btNullPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    // Plain pointers, not owned; leave() takes a collider out before it goes away.
    std::vector<Collider*> queue;
    std::vector<MeshCollider*> meshColliders;
    // Weak, so collision data lives just as long as some collider holds it. The key is a bare
    // address, which a later mesh may reuse; meshShape() checks for that.
    std::unordered_map<const Mesh*, std::weak_ptr<MeshShape>> meshes;
    std::size_t insertsSinceOptimize = 0;
    int meshCheckFrame = -1;

    // Deferred collision stops the broadphase from searching for overlapping pairs each time an
    // object is inserted or moved.
    Impl() { broadphase.m_deferedcollide = true; }
};

Physics::Physics(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

Physics::~Physics() {
    // The engine tears its objects down first; anything still here is let go.
    for (Collider* c : impl_->queue) {
        // With physics_ cleared, Collider's destructor will not call leave() on a Physics that is
        // gone.
        c->queued_ = false;
        c->physics_ = nullptr;
    }
    btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
    // Removing an object shrinks this array, so it is emptied from the end rather than walked with
    // an index.
    while (objects.size() > 0) {
        btCollisionObject* o = objects[objects.size() - 1];
        impl_->world.removeCollisionObject(o);
        if (Collider* c = colliderOf(o)) {
            c->inWorld_ = false;
            c->physics_ = nullptr;
        }
    }
}

// ---- Colliders ---------------------------------------------------------------

void Physics::queue(Collider& c) {
    // However often an object moves between two queries, it is queued once and refreshed once.
    if (c.queued_) return;
    c.queued_ = true;
    c.queueIndex_ = impl_->queue.size();
    impl_->queue.push_back(&c);
}

// Expects refresh() to have just returned true: Bullet computes the bounding box from the shape
// and pose already set on the object.
void Physics::place(Collider& c) {
    btCollisionObject* o = c.object_.get();
    if (!c.inWorld_) {
        // The mask of -1 accepts every group; filtering is left to the query's own
        // needsCollision().
        impl_->world.addCollisionObject(o, static_cast<int>(Layers::maskOf(c.sceneObject().layer())), -1);
        c.inWorld_ = true;
        ++impl_->insertsSinceOptimize;
    } else {
        // A moved object's leaf moves within the tree; the tree stays sound,
        // and rebuilding it for the walkers of every frame costs more than
        // the rays it would speed up.
        impl_->world.updateSingleAabb(o);
    }
}

// Takes the collider out of the queue and the world, whichever it is in, and does nothing if it is
// in neither.
void Physics::leave(Collider& c) {
    if (c.queued_) {
        // Swapped out with the last, so that a whole scene can leave at once.
        auto& q = impl_->queue;
        // In a queue of A, B, C, leaving A copies C to slot 0, sets C's index to 0 and drops the
        // last slot, giving C, B. When the leaver is itself last, it is copied onto itself and
        // then dropped.
        q[c.queueIndex_] = q.back();
        q[c.queueIndex_]->queueIndex_ = c.queueIndex_;
        q.pop_back();
        c.queued_ = false;
    }
    if (c.inWorld_) {
        impl_->world.removeCollisionObject(c.object_.get());
        c.inWorld_ = false;
    }
}

void Physics::watch(MeshCollider& c, bool on) {
    // A repeated call changes nothing, so a mesh collider is listed at most once, and one that was
    // not being watched can be switched off without touching the list.
    if (c.watched_ == on) return;
    c.watched_ = on;
    auto& w = impl_->meshColliders;
    if (on) {
        c.watchIndex_ = w.size();
        w.push_back(&c);
    } else {
        // Same swap with the last entry as in leave(), with watchIndex_ kept in step.
        w[c.watchIndex_] = w.back();
        w[c.watchIndex_]->watchIndex_ = c.watchIndex_;
        w.pop_back();
    }
}

// Returns the collision data shared by the colliders of one mesh, building it if there is none for
// the current version. The mesh must not be null. After an edit, colliders still holding the old
// data keep it alive until they rebuild.
std::shared_ptr<MeshShape> Physics::meshShape(const std::shared_ptr<Mesh>& mesh) {
    auto& cache = impl_->meshes;
    if (auto it = cache.find(mesh.get()); it != cache.end()) {
        std::shared_ptr<MeshShape> s = it->second.lock();
        // The source check catches a new mesh at the address of a dead one, and the version check
        // catches edits made in place.
        if (s && s->source.lock() == mesh && s->version == mesh->version) return s;
    }
    // Forget what no collider holds any more.
    for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);

    auto s = std::make_shared<MeshShape>();
    s->source = mesh;
    s->version = mesh->version;
    // Bullet will read through pointers into this copy, so later edits to the mesh cannot disturb
    // a shape in use. Neither this vector nor the indices may be resized once the shape is built.
    s->positions = mesh->positions;
    const std::size_t n = mesh->positions.size();
    std::size_t dropped = 0;
    // One or two leftover indices at the end are ignored: with 8 indices the loop takes 0 to 5 and
    // stops.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
        if (a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        // Dropped triangles shift the numbering: if the mesh's first triangle is left out, its
        // second becomes triangle 0 here. Bullet's triangle numbers refer to this list, so
        // triangleNormal() must look them up here and not in the mesh.
        s->indices.insert(s->indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (dropped > 0)
        engine_.log().warning("MeshCollider: mesh \"" + mesh->name + "\" has " + std::to_string(dropped) +
                              " triangles with an index out of range; they are left out");
    if (!s->indices.empty()) {
        // The positions are handed over as raw floats. With Bullet built for doubles this stops
        // the build instead of letting the vertices be misread.
        static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "mesh positions must be packed floats");
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(s->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(s->positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(s->positions.data());
        part.m_vertexStride = sizeof(Vector3);
        part.m_vertexType = PHY_FLOAT;
        s->triangles = std::make_unique<btTriangleIndexVertexArray>();
        s->triangles->addIndexedMesh(part, PHY_INTEGER);
        // The two flags ask for a compressed bounding volume tree and for building it now. The
        // shape refers to the triangle array, which in turn refers to the vectors above, so they
        // have to live together in one MeshShape.
        s->shape = std::make_unique<btBvhTriangleMeshShape>(s->triangles.get(), true, true);
    } else if (!mesh->indices.empty() || !mesh->positions.empty()) {
        engine_.log().warning("MeshCollider: mesh \"" + mesh->name + "\" has no usable triangle");
    }
    cache[mesh.get()] = s;
    return s;
}

// Brings the Bullet world in line with the scene. Mesh edits are looked for first, because
// shapeChanged() adds to the queue that is emptied next.
void Physics::catchUp() {
    Impl& m = *impl_;
    // Meshes edited in place are looked at once a frame.
    const int frame = engine_.time().frameCount();
    // An edit made after the frame's first query is therefore not noticed here until a query in a
    // later frame.
    if (frame != m.meshCheckFrame) {
        m.meshCheckFrame = frame;
        for (MeshCollider* c : m.meshColliders)
            if (c->meshEdited()) c->shapeChanged();
    }
    if (!m.queue.empty()) {
        std::vector<Collider*> now;
        // The list is moved out first, so a collider queued again during its refresh lands in the
        // new queue and does not disturb this loop.
        now.swap(m.queue);
        for (Collider* c : now) {
            // Must come before leave(), which for a collider still marked as queued would index
            // into the queue just emptied.
            c->queued_ = false;
            if (c->refresh())
                place(*c);
            else
                leave(*c);
        }
    }
    // A tree grown one insertion at a time answers rays more slowly than a
    // rebuilt one; rebuild after a scene load or many new colliders.
    const auto count = static_cast<std::size_t>(m.world.getNumCollisionObjects());
    // Both a minimum and a share of the world are needed: 64 insertions rebuild a world of 200
    // colliders (256 >= 200), but one of 1000 waits for 250.
    if (m.insertsSinceOptimize >= 64 && m.insertsSinceOptimize * 4 >= count) {
        m.broadphase.optimize();
        m.insertsSinceOptimize = 0;
    }
}

std::size_t Physics::colliderCount() {
    // Without this, colliders still waiting in the queue would be missing from the count.
    catchUp();
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

// ---- Queries -----------------------------------------------------------------

namespace {

RaycastHit makeHit(const Found& f, const Vector3& origin, const Vector3& dir, float length, bool sweep) {
    RaycastHit h;
    h.collider = colliderOf(f.object);
    h.sceneObject = &h.collider->sceneObject();
    // A fraction of 0.25 over a length of 40 gives 10. For a sweep this is how far the sphere's
    // centre travels, not the distance to the touched point.
    h.distance = f.fraction * length;
    h.point = sweep ? fromBullet(f.point) : origin + dir * h.distance;
    Vector3 face;
    // A sphere may touch an edge or corner, where the face normal is not the contact normal, so
    // sweeps keep Bullet's.
    if (!sweep && h.collider->triangleNormal(f.triangle, face)) {
        h.normal = face;  // exact under any scale, where Bullet's is not
    } else {
        const Vector3 n = fromBullet(f.normal);
        const float len = glm::length(n);
        // Without a usable normal, as for a collider touched at the start, the hit faces back
        // along the cast.
        h.normal = len > 0.0f ? n / len : -dir;
    }
    return h;
}

// Hits at equal distance keep the order in which they were gathered.
void sortNearestFirst(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

}  // namespace

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      RaycastHit* hit) {
    Vector3 dir;
    float length;
    // A refused cast returns before catchUp(), leaving the queue for the next query. On a miss,
    // hit is left as it was.
    if (!prepareCast(origin, direction, maxDistance, dir, length)) return false;
    catchUp();
    const btVector3 from = toBullet(origin), to = toBullet(origin + dir * length);
    ClosestRay cb(layerMask);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) *hit = makeHit(cb.found, origin, dir, length, false);
    return true;
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            std::uint32_t layerMask) {
    std::vector<RaycastHit> out;
    Vector3 dir;
    float length;
    if (!prepareCast(origin, direction, maxDistance, dir, length)) return out;
    catchUp();
    AllRays cb(layerMask);
    impl_->world.rayTest(toBullet(origin), toBullet(origin + dir * length), cb);
    out.reserve(cb.hits.size());
    for (const Found& f : cb.hits) out.push_back(makeHit(f, origin, dir, length, false));
    sortNearestFirst(out);
    return out;
}

// Shared by both sphere casts; the radius must be positive, which they check. Hits are appended to
// out unsorted. With all set, colliders touched at the start are included at distance 0. Otherwise
// they are passed over: a sphere resting against the floor and cast along it reports the wall
// ahead, not the floor.
bool Physics::sweep(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    std::uint32_t layerMask, bool all, std::vector<RaycastHit>& out) {
    Vector3 dir;
    float length;
    if (!prepareCast(origin, direction, maxDistance, dir, length)) return false;
    catchUp();
    btSphereShape sphere(radius);
    const btTransform start(btQuaternion::getIdentity(), toBullet(origin));
    const btTransform end(btQuaternion::getIdentity(), toBullet(origin + dir * length));

    // Bullet answers a sweep that starts touching a shape with a hit at 0 or
    // with nothing, depending on the depth; ask plainly what the sphere
    // touches at the start instead, and sweep past those.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(start);
    Overlaps overlaps(layerMask, &probe);
    impl_->world.contactTest(&probe, overlaps);

    Sweep cb(layerMask, overlaps, dir, all);
    impl_->world.convexSweepTest(&sphere, start, end, cb);

    // Remembering the old size makes the result tell whether this call added a hit, whatever the
    // list held before.
    const std::size_t first = out.size();
    if (all) {
        for (const Found& f : overlaps.hits) {
            RaycastHit h = makeHit(f, origin, dir, length, true);
            h.distance = 0;
            // The contact record has no normal or travel of its own, so the hit is given distance
            // 0 and a normal straight against the motion.
            h.normal = -dir;
            out.push_back(h);
        }
        for (const Found& f : cb.hits) out.push_back(makeHit(f, origin, dir, length, true));
    } else if (!cb.hits.empty()) {
        // The records are in the order Bullet met the colliders, not by distance, so the first
        // need not be the nearest.
        const auto nearest = std::min_element(cb.hits.begin(), cb.hits.end(),
                                              [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
        out.push_back(makeHit(*nearest, origin, dir, length, true));
    }
    return out.size() > first;
}

bool Physics::sphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask) {
    // A radius that is zero, negative or NaN turns the cast into a ray, which does report the face
    // normal of a mesh.
    if (!(radius > 0.0f)) return raycast(origin, direction, maxDistance, layerMask, &hit);
    std::vector<RaycastHit> one;
    if (!sweep(origin, radius, direction, maxDistance, layerMask, false, one)) return false;
    hit = one.front();
    return true;
}

std::vector<RaycastHit> Physics::sphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, std::uint32_t layerMask) {
    if (!(radius > 0.0f)) return raycastAll(origin, direction, maxDistance, layerMask);
    std::vector<RaycastHit> out;
    // The return value is not needed: with no hit the list is simply empty.
    sweep(origin, radius, direction, maxDistance, layerMask, true, out);
    sortNearestFirst(out);
    return out;
}

}  // namespace engine
