/*
 * Holds the drawable components in four lists that share one scheme of late repair. Adding appends
 * and removing writes a null, each raising a flag when it leaves the list out of shape; the next
 * read drops the nulls, sorts and renumbers, so a burst of changes costs one repair. Each item
 * stores its own index in `renderSlot_`, negative while it is unlisted, and that index must match
 * its place in the list for removal to work.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

bool createdBefore(const Component* a, const Component* b) {
    const std::uint64_t oa = a->sceneObject().id(), ob = b->sceneObject().id();
    // Objects compare by id first; the serial only settles the order of components on one object.
    if (oa != ob) return oa < ob;
    return a->serial() < b->serial();
}

}  // namespace

template <class T>
void RenderWorld::insert(List<T>& list, T& item) {
    // An item that already has a slot is left alone, so adding it twice cannot list it twice.
    if (item.renderSlot_ >= 0) return;
    // Most additions come in creation order (a scene being built): the list
    // stays sorted without work then.
    auto last = std::find_if(list.items.rbegin(), list.items.rend(), [](const T* t) { return t != nullptr; });
    // Comparing with the last live item is enough: with ids 3 and 7 listed, adding 9 keeps the
    // order, while adding 5 sets the flag.
    if (last != list.items.rend() && !createdBefore(*last, &item)) list.unsorted = true;
    item.renderSlot_ = static_cast<int>(list.items.size());
    list.items.push_back(&item);
}

template <class T>
void RenderWorld::erase(List<T>& list, T& item) {
    const int slot = item.renderSlot_;
    // The slot must hold this very item, so a repeated removal changes nothing.
    if (slot < 0 || slot >= static_cast<int>(list.items.size()) || list.items[slot] != &item) return;
    // A null instead of an erase keeps the other items' slots valid until the next read.
    list.items[slot] = nullptr;
    list.holes = true;
    item.renderSlot_ = -1;
}

template <class T>
const std::vector<T*>& RenderWorld::ordered(List<T>& list) {
    if (!list.holes && !list.unsorted) return list.items;
    // Nulls go before the sort, because `createdBefore` dereferences both pointers.
    if (list.holes) list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
    if (list.unsorted) std::sort(list.items.begin(), list.items.end(), createdBefore);
    // After [A, null, C] closes up, C moves from slot 2 to 1; with the old number `erase` would
    // not find it.
    for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->renderSlot_ = static_cast<int>(i);
    list.holes = list.unsorted = false;
    return list.items;
}

void RenderWorld::add(MeshRenderer& renderer) { insert(renderers_, renderer); }
void RenderWorld::remove(MeshRenderer& renderer) { erase(renderers_, renderer); }
void RenderWorld::add(Camera& camera) { insert(cameras_, camera); }
void RenderWorld::remove(Camera& camera) { erase(cameras_, camera); }

void RenderWorld::add(Light& light) { insert(lights_, light); }
void RenderWorld::remove(Light& light) { erase(lights_, light); }
void RenderWorld::add(Environment& environment) { insert(environments_, environment); }
void RenderWorld::remove(Environment& environment) { erase(environments_, environment); }

Light* RenderWorld::sun() {
    const auto& all = ordered(lights_);
    return all.empty() ? nullptr : all.front();
}

Environment* RenderWorld::environment() {
    const auto& all = ordered(environments_);
    return all.empty() ? nullptr : all.front();
}

// The reference is to the live list: an add or remove during a loop over it can reallocate it or
// leave a null.
const std::vector<MeshRenderer*>& RenderWorld::renderers() { return ordered(renderers_); }

std::vector<Camera*> RenderWorld::camerasByDepth() {
    // Sorts a copy, so the stored list keeps its creation order and slots.
    std::vector<Camera*> out = ordered(cameras_);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

}  // namespace engine
