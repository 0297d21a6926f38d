#pragma once
// The render world: every mesh renderer, camera, light and environment that
// is active and enabled, kept up to date by the components themselves as
// they are enabled and disabled, so that a frame of drawing touches only what
// draws instead of walking the whole scene.
//
// The lists come in creation order (the order of the objects, then of the
// components on an object), which is the order the scene was built in: draw
// order among equals, and so every picture, does not depend on when a
// renderer was last switched on.

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Component;
class Environment;
class Light;
class MeshRenderer;

class RenderWorld {
public:
    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(Camera& camera);
    void remove(Camera& camera);
    void add(Light& light);
    void remove(Light& light);
    void add(Environment& environment);
    void remove(Environment& environment);

    const std::vector<MeshRenderer*>& renderers();
    // The enabled cameras by depth, lowest first (creation order among equals).
    std::vector<Camera*> camerasByDepth();
    // The scene's sun and surroundings: the first enabled one of each, or
    // null when no scene has one.
    Light* sun();
    Environment* environment();

private:
    template <class T>
    struct List {
        std::vector<T*> items;  // a removed item leaves a null until the next read
        bool unsorted = false;
        bool holes = false;
    };
    template <class T>
    static void insert(List<T>& list, T& item);
    template <class T>
    static void erase(List<T>& list, T& item);
    template <class T>
    static const std::vector<T*>& ordered(List<T>& list);

    List<MeshRenderer> renderers_;
    List<Camera> cameras_;
    List<Light> lights_;
    List<Environment> environments_;
};

}  // namespace engine
