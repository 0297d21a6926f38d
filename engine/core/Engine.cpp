/*
 * Drives the life of scene objects: creation, waking, per-frame calls and freeing. objects_ holds
 * the owning pointers, while roots_, components_ and the queues are raw pointers, so destroyed
 * objects are first marked and then freed together in compactComponents. A component passes from
 * componentAdded through wake and enableComponent to the start queue, and gets update once
 * runPendingStarts has called start. destroy() only queues; step() does the destruction late in
 * the frame, so a callback may destroy its own object and still return into live memory.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// The last three services receive this engine while members declared after them, the object lists
// among them, are not yet constructed, so their constructors must not create objects or
// components.
Engine::Engine()
    : renderWorld_(std::make_unique<RenderWorld>()),
      physics_(std::make_unique<Physics>(*this)),
      eventSystem_(std::make_unique<EventSystem>(*this)),
      audio_(std::make_unique<AudioSystem>(*this)) {}

Engine::~Engine() {
    // Tear the scene down with the usual calls, so that components let go of
    // the services (physics, audio) before those are gone.
    destroyRoots([](const SceneObject&) { return true; });
    compactComponents();
    objects_.clear();
    roots_.clear();
}

// ---- Objects ---------------------------------------------------------------

SceneObject& Engine::createObject(std::string name, Transform* parent) {
    auto o = std::make_shared<SceneObject>(*this, std::move(name));
    o->id_ = nextId_++;
    o->sceneGeneration_ = generation_;
    SceneObject& ref = *o;
    objects_.push_back(std::move(o));
    if (parent) {
        ref.transform_.attach(parent);
        ref.activeInHierarchy_ = parent->sceneObject().activeInHierarchy();
    } else {
        roots_.push_back(&ref);
    }
    return ref;
}

SceneObject& Engine::instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.builder_) {
        log_.error("instantiate: prefab \"" + prefab.name() + "\" has no builder");
        return createObject(prefab.name(), parent);
    }
    BuildScope scope(*this);
    return prefab.builder_(*this, parent);
}

void Engine::reparent(SceneObject& o, Transform* parent) {
    Transform& t = o.transform_;
    if (t.parent_)
        t.detach();
    else
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    if (parent)
        t.attach(parent);
    else
        roots_.push_back(&o);
    activeChanged(o);
}

int Engine::rootIndex(const SceneObject& o) const {
    auto it = std::find(roots_.begin(), roots_.end(), &o);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

// The mark stays on the object that is the root now. performSceneLoad reads it from roots only, so
// a marked root later placed under an unmarked one goes with it.
void Engine::dontDestroyOnLoad(SceneObject& o) {
    // Only whole trees survive a load: the mark goes on the root.
    o.transform_.root().sceneObject().dontDestroy_ = true;
}

void Engine::destroy(SceneObject& o, float delay) {
    if (o.destroyed() || o.destroyPending_) return;
    if (delay > 0.0f) {
        // With scaled time at 10 and a delay of 2, the entry falls due in the first step whose
        // time is 12 or later. destroyPending_ stays false, so an immediate destroy can still come
        // first.
        delayedDestroys_.push_back({time_.timeAsDouble() + delay, Ref<SceneObject>(o)});
        return;
    }
    o.destroyPending_ = true;
    destroyQueue_.push_back(&o);
}

void Engine::destroy(Component& c) {
    if (c.destroyed() || c.destroyQueued_) return;
    c.destroyQueued_ = true;
    componentDestroyQueue_.push_back(&c);
}

SceneObject* Engine::find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed() && o->name_ == name) return o.get();
    return nullptr;
}

SceneObject* Engine::findWithTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed() && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed() && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// ---- Lifecycle -------------------------------------------------------------

void Engine::componentAdded(Component& c) {
    c.serial_ = nextComponentSerial_++;
    components_.push_back(&c);
    if (buildDepth_ > 0) {
        c.pendingBuild_ = true;
        buildPending_.push_back(&c);
        return;
    }
    // Called on its own because enableComponent turns back a disabled component before waking it,
    // and awake is due whatever enabled_ says.
    wake(c);
    enableComponent(c);
}

void Engine::endBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Component*> pending;
    pending.swap(buildPending_);
    // Cleared for the whole batch before any callback, because an awake may activate the object of
    // a later component, and wake refuses components still pending.
    for (Component* c : pending) c->pendingBuild_ = false;
    for (Component* c : pending) {
        wake(*c);
        enableComponent(*c);
    }
}

void Engine::wake(Component& c) {
    if (c.pendingBuild_ || c.awoken_ || c.destroyed() || !c.owner_->activeInHierarchy_) return;
    // Set before the call, so a nested wake from inside awake does not run it again.
    c.awoken_ = true;
    c.awake();
}

void Engine::enableComponent(Component& c) {
    if (c.pendingBuild_ || c.running_ || !c.enabled_ || c.destroyQueued_ || c.destroyed() ||
        !c.owner_->activeInHierarchy_)
        return;
    wake(c);
    if (!c.awoken_) return;
    c.running_ = true;
    c.onEnable();
    // start runs once in a component's life; switching off and on again queues nothing while
    // started_ or startQueued_ holds.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Engine::disableComponent(Component& c) {
    if (!c.running_) return;
    c.running_ = false;
    c.onDisable();
}

void Engine::componentEnabledChanged(Component& c) {
    if (c.enabled_)
        enableComponent(c);
    else
        disableComponent(c);
}

// Recomputes activity from the parent down and lists the objects whose state flipped, parents
// first. With A, B and C nested and all inactive, switching on A while B's own switch is off lists
// A alone: B stays off, and so does C.
void Engine::updateHierarchyActivity(SceneObject& o, std::vector<SceneObject*>& changed) {
    Transform* p = o.transform_.parent_;
    const bool now = o.activeSelf_ && (!p || p->sceneObject().activeInHierarchy_);
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        changed.push_back(&o);
    }
    for (Transform* c : o.transform_.children_) updateHierarchyActivity(c->sceneObject(), changed);
}

void Engine::activeChanged(SceneObject& o) {
    std::vector<SceneObject*> changed;
    // Every flag in the subtree is settled before the first callback, so onEnable and onDisable
    // start from a consistent tree.
    updateHierarchyActivity(o, changed);
    for (SceneObject* s : changed) {
        // An earlier callback of this change may have switched it back.
        for (std::size_t i = 0; i < s->components_.size(); ++i) {
            Component& c = *s->components_[i];
            if (s->activeInHierarchy_)
                enableComponent(c);  // wakes first when it never woke
            else
                disableComponent(c);
        }
        // enableComponent passed over the disabled components, yet they too get awake once their
        // object is active.
        if (s->activeInHierarchy_)
            for (std::size_t i = 0; i < s->components_.size(); ++i) wake(*s->components_[i]);
    }
}

void Engine::runPendingStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> now;
        now.swap(startQueue_);
        for (Component* c : now) {
            // Cleared even when start is skipped below, so that a component disabled before its
            // turn can be queued again by its next enable.
            c->startQueued_ = false;
            if (c->running_ && !c->started_ && !c->destroyed()) {
                c->started_ = true;
                c->start();
            }
        }
    }
}

void Engine::sendApplicationFocus(bool focused) {
    if (applicationWatcher_) applicationWatcher_(false, focused);
    application_.focused_ = focused;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->running_) components_[i]->onApplicationFocus(focused);
}

void Engine::sendApplicationPause(bool paused) {
    if (applicationWatcher_) applicationWatcher_(true, paused);
    application_.paused_ = paused;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->running_) components_[i]->onApplicationPause(paused);
}

// ---- The frame ---------------------------------------------------------------

void Engine::step(float seconds) {
    input_.beginFrame();
    time_.advance(seconds);
    // What worker threads posted runs first, and sees this frame's time.
    mainThreadQueue_.drain();

    runPendingStarts();
    eventSystem_->processInput();

    // The count is fixed before the first call, so components appended during these loops wait for
    // a later frame. The check against the live size keeps the index in range should a callback
    // shrink the list.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->running_ && c->wantsUpdate_) c->update();
    }
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->running_ && c->wantsUpdate_) c->lateUpdate();
    }
    // Unscaled time, so slowing the game's clock does not slow the audio tick.
    audio_->tick(time_.unscaledDeltaTime());

    if (!delayedDestroys_.empty()) {
        const double now = time_.timeAsDouble();
        std::vector<Delayed> due;
        // Waiting entries move to the front and due ones to the back, both in request order: at
        // time 12, entries for 11, 15 and 12 become 15, then 11 and 12.
        auto split = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                           [&](const Delayed& d) { return d.at > now; });
        due.assign(split, delayedDestroys_.end());
        delayedDestroys_.erase(split, delayedDestroys_.end());
        for (auto& d : due)
            if (SceneObject* o = d.object.get()) destroy(*o);
    }
    runDestruction();

    if (sceneManager_.pending_) {
        const int index = *sceneManager_.pending_;
        // Cleared before the load, so that a request made by a callback during it is kept for the
        // next frame.
        sceneManager_.pending_.reset();
        performSceneLoad(index);
    }
    for (auto& hook : renderHooks_) hook(*this);
}

void Engine::runDestruction() {
    bool any = false;
    // Rounds repeat until both queues are empty, because onDisable and onDestroy may queue more.
    // Nothing is freed between rounds; compactComponents waits for the end, which keeps the queued
    // pointers usable and lets the destroyed() checks skip repeats.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        any = true;
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps)
            if (!c->destroyed()) destroyComponentNow(*c);
        std::vector<SceneObject*> objs;
        objs.swap(destroyQueue_);
        for (SceneObject* o : objs)
            if (!o->destroyed()) destroyNow(*o);
    }
    if (any) compactComponents();
}

void Engine::destroyComponentNow(Component& c) {
    disableComponent(c);
    // onDestroy pairs with awake: a component whose object was never active gets neither.
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    componentsRemoved_ = true;
}

// Works in two passes: the running components of the whole subtree get onDisable before the first
// onDestroy is called. Objects and components are then only marked and unlinked; compactComponents
// frees them.
void Engine::destroyNow(SceneObject& root, bool keepRootListed) {
    std::vector<SceneObject*> subtree;
    root.visit(true, [&](SceneObject& o) {
        subtree.push_back(&o);
        return true;
    });
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) disableComponent(*o->components_[i]);
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // A component destroyed on its own earlier in the round is still in this list, and the
            // flag keeps its onDestroy from running twice.
            if (c.awoken_ && !c.destroyed()) c.onDestroy();
        }
    // Children made during those calls go too.
    subtree.clear();
    root.visit(true, [&](SceneObject& o) {
        subtree.push_back(&o);
        return true;
    });
    if (root.transform_.parent_)
        root.transform_.detach();
    else if (!keepRootListed)
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
    for (SceneObject* o : subtree) {
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) c->destroyed_ = true;
    }
    componentsRemoved_ = true;
}

// Loops over a copy of roots_, since callbacks may create or move roots meanwhile.
void Engine::destroyRoots(const std::function<bool(const SceneObject&)>& which) {
    // Whole scenes go at once: the root list is compacted once at the end
    // rather than searched for each root.
    for (SceneObject* r : std::vector<SceneObject*>(roots_))
        if (!r->destroyed() && which(*r)) destroyNow(*r, true);
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](SceneObject* r) { return r->destroyed(); }),
                 roots_.end());
}

void Engine::compactComponents() {
    if (!componentsRemoved_) return;
    componentsRemoved_ = false;
    auto gone = [](Component* c) { return c->destroyed(); };
    components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), gone), startQueue_.end());
    for (auto& o : objects_) {
        auto& cs = o->components_;
        if (!o->destroyed())
            cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->destroyed(); }), cs.end());
    }
    // Releasing the last owner frees each destroyed object and its components.
    std::vector<std::shared_ptr<SceneObject>> dead;
    auto split = std::stable_partition(objects_.begin(), objects_.end(), [](const auto& o) { return !o->destroyed(); });
    // Moved out first, so that objects_ already holds just the survivors when the destructors run.
    dead.assign(std::make_move_iterator(split), std::make_move_iterator(objects_.end()));
    objects_.erase(split, objects_.end());
    // Children go before their parents so no transform outlives its parent.
    for (auto it = dead.rbegin(); it != dead.rend(); ++it) it->reset();
}

void Engine::performSceneLoad(int index) {
    destroyRoots([](const SceneObject& r) { return !r.dontDestroy_; });
    compactComponents();
    ++generation_;
    sceneManager_.active_ = index;
    {
        BuildScope scope(*this);
        auto& builder = sceneManager_.scenes_[static_cast<std::size_t>(index)].builder;
        if (builder) builder(*this);
    }
    ++sceneManager_.loads_;
    // Unless an outer build scope is open, the new scene's awake and onEnable calls have run by
    // now. Their start calls wait for the next step(), so the render hooks of the loading frame
    // come before them.
    for (auto& h : sceneManager_.loadedHandlers_) h(index);
}

void Engine::loadSceneNow(int buildIndex) {
    // performSceneLoad indexes the scene list unchecked, so the range is tested here: with 3
    // scenes, -1 and 3 are logged and the current scene stays.
    if (buildIndex < 0 || buildIndex >= sceneManager_.sceneCount()) {
        log_.error("SceneManager: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    performSceneLoad(buildIndex);
}

}  // namespace engine
