#pragma once
// Scalar helpers and the critically damped spring smoothing that camera and
// interface moves use. Angles in degrees.

#include <limits>

#include "engine/math/Types.h"

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
    static float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
    static float moveTowards(float current, float target, float maxDelta);
    static float repeat(float t, float length);
    static float pingPong(float t, float length);
    static float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
    static bool approximately(float a, float b);
    static float smoothStep(float from, float to, float t);

    // Shortest signed difference from `current` to `target`, in (-180, 180].
    static float deltaAngle(float current, float target);
    static float lerpAngle(float a, float b, float t);

    // Critically damped spring towards `target`; `velocity` is carried from
    // call to call. Never passes the target. `deltaTime` > 0.
    static float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity);
    static float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime, float maxSpeed = Infinity);
    static Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Infinity);
    static Vector2 smoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Infinity);
};

// Quaternion helpers in the engine's conventions.
namespace rotation {
// Euler degrees applied z, then x, then y.
Quaternion euler(const Vector3& degrees);
inline Quaternion euler(float x, float y, float z) { return euler(Vector3{x, y, z}); }
// Euler degrees of a rotation, each in [0, 360).
Vector3 toEuler(const Quaternion& q);
// Rotation whose forward (+z) is `forward` and whose up is as near `up` as possible.
Quaternion lookRotation(const Vector3& forward, const Vector3& up = axes::up);
Quaternion angleAxis(float degrees, const Vector3& axis);
float angle(const Quaternion& a, const Quaternion& b);  // degrees
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
}  // namespace rotation

}  // namespace engine
