/*
 * Scalar helpers for easing, wrapping and angles, and rotation helpers built on quaternions.
 * Angles go in and out in degrees and become radians only around the trigonometric calls. The
 * angle functions rest on repeat and deltaAngle, which find the short way round the circle, and
 * the damping functions share one spring formula in a scalar and a vector form. The functions keep
 * no state: the spring's velocity belongs to the caller, who passes the same variable back on each
 * call.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Mathf::moveTowards(float current, float target, float maxDelta) {
    // Lands exactly on the target once it is within reach: 8 towards 10 by 3 gives 10, while 2
    // towards 10 by 3 gives 5.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float Mathf::repeat(float t, float length) {
    // floor rounds down for negative values too, so they wrap upwards: t = -1 with length 3 gives
    // -1 + 3 = 2. The clamp catches rounding at the ends; length must not be 0.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // A full trip there and back is twice the length: with length 3, t = 4 is on its way back and
    // gives 3 - 1 = 2.
    return length - std::fabs(t - length);
}

bool Mathf::approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 near 1000, but never falls below 0.000008,
    // so that comparing with 0 works.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

float Mathf::smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // The curve 3t² - 2t³ is flat at both ends: t = 0.25 becomes 0.15625, so 0 to 10 gives 1.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Gives the signed short way, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is
// 340 - 360 = -20.
float Mathf::deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result isn't wrapped: from 350 to 10 it ends at 370.
float Mathf::lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

// The spring is integrated with the usual polynomial approximation of exp(-x)
// for a critically damped system; the result is clamped so it never passes the
// target, whatever the frame time.
namespace {
// exp(-x) for the critically damped spring, by the usual polynomial.
float springDecay(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }
}  // namespace

float Mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // Keeps the division for omega away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    // No time has passed, so the velocity is left alone too.
    if (deltaTime <= 0.0f) return current;
    const float omega = 2.0f / smoothTime;
    // A smooth time of 1 and a frame of 0.5 s give omega 2 and a decay of 1 / 2.715, about 0.368.
    const float decay = springDecay(omega * deltaTime);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting distance: with a maximum speed of 5 and a smooth time of 1, a gap
    // of 10 is treated as 5, and the spring heads for a nearer target.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    // With the numbers above, going from 0 to 10 from rest, temp is -10, the output about 2.63 and
    // the new velocity about 7.37.
    float output = target + (change + temp) * decay;
    // Compares with the caller's target, not the shortened one. Both sides are equal when the
    // output has reached or passed it, coming from either direction.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // The output has just been set to the target, so this comes to 0 and the spring stops
        // there.
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float Mathf::smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
    // Moves the target to within half a turn of current, so the spring takes the short way: 350
    // towards 10 aims at 370. The result may therefore leave 0 to 360.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

namespace {
// The same spring for vectors of two or three components.
template <class V>
V smoothDampVector(const V& current, V target, V& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) return current;
    const float omega = 2.0f / smoothTime;
    const float decay = springDecay(omega * deltaTime);
    V change = current - target;
    const V originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Shortens the whole vector, so the direction stays; limiting each component by itself would
    // bend the path.
    if (len > maxChange && len > 0.0f) change = change / len * maxChange;
    target = current - change;
    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    V output = target + (change + temp) * decay;
    // Positive when the output lies beyond the target as seen from the start, which is the vector
    // form of the overshoot test.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}
}  // namespace

Vector3 Mathf::smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                          float deltaTime, float maxSpeed) {
    return smoothDampVector(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector2 Mathf::smoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                          float deltaTime, float maxSpeed) {
    return smoothDampVector(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

namespace rotation {

Quaternion angleAxis(float degrees, const Vector3& axis) {
    // The axis may have any length but zero, which can't be normalized.
    return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::normalize(axis));
}

Quaternion euler(const Vector3& d) {
    // The rightmost turn applies first: z, then x, then y. toEuler takes angles apart in this same
    // order, so the two must change together.
    return angleAxis(d.y, axes::up) * angleAxis(d.x, axes::right) * angleAxis(d.z, axes::forward);
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle would come out just under 360; it is shown as 0 instead.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vector3 toEuler(const Quaternion& q) {
    // The matrix of y * x * z rotations: element (row, column) is m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    float x, y, z;
    // m12 is minus the sine of x. Away from ±1 all three angles can be told apart. asin keeps x
    // within 90 degrees of 0, so other angles may come back for the same rotation: (100, 0, 0)
    // returns as (80, 180, 180).
    if (m12 < 0.99999f && m12 > -0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, y and z turn about the same line and only their combination
        // is known, so y takes it all and z is 0.
        x = m12 <= -0.99999f ? Mathf::PI / 2 : -Mathf::PI / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x * Mathf::Rad2Deg), wrap360(y * Mathf::Rad2Deg), wrap360(z * Mathf::Rad2Deg)};
}

Quaternion lookRotation(const Vector3& forward, const Vector3& up) {
    const float len = glm::length(forward);
    // A zero direction gives no rotation at all.
    if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = forward / len;
    Vector3 u = up;
    // An up along forward, or of zero length, leaves the roll open, so another axis steps in,
    // chosen so that it isn't parallel to forward as well.
    if (glm::length(glm::cross(u, f)) < 1e-6f) u = std::fabs(f.y) < 0.9f ? axes::up : axes::forward;
    return glm::quatLookAtLH(f, u);
}

float angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the min keeps
    // rounding from pushing acos out of its range.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Angles under about 0.16 degrees count as 0, which makes rotateTowards finish exactly on its
    // goal.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::clamp01(t)); }

Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float total = angle(from, to);
    if (total <= 0.0f) return to;
    // Turns by a share of the whole angle: 30 of 90 degrees is t = 1/3. The min stops it at the
    // goal, and the return above avoids dividing by 0.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / total));
}

}  // namespace rotation
}  // namespace engine
