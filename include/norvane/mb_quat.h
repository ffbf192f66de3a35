// norvane::mathbase rotations: quaternions, Euler angles and their order.
// Nothing here allocates or throws.
#ifndef NORVANE_MB_QUAT_H
#define NORVANE_MB_QUAT_H

#include "norvane/mb_vector3.h"  // Vector3: the three Euler angles

#include <cstdint>  // std::int32_t for RotationOrder

namespace norvane {
namespace mathbase {

// The order in which fromEuler multiplies the rotations X, Y and Z about the
// axes (leftmost factor first): 0 X·Y·Z, 1 X·Z·Y, 2 Y·X·Z, 3 Z·X·Y, 4 Y·Z·X,
// 5 Z·Y·X. The order 5 - n is always the reverse of the order n.
using RotationOrder = std::int32_t;

// Three Euler angles in radians (about X, Y and Z) and their order.
struct EulerAngles {
    Vector3 angles;
    RotationOrder order = 0;
};

// A quaternion stored scalar first; the identity unless given components. A
// unit quaternion stands for a rotation; nothing here normalises one.
struct Quatf {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Sets this quaternion to the product of the three axis rotations by
    // angles.x, angles.y and angles.z (radians) in the given order; the old
    // value is not read. An order outside 0..5 is a programming error: it
    // fails an assertion, and with assertions off leaves this quaternion
    // unchanged. Throws nothing.
    void fromEuler(const Vector3& angles, const RotationOrder& order) noexcept;

    // The conjugate (w, -x, -y, -z): the inverse rotation of a unit
    // quaternion. Throws nothing.
    Quatf conjugate() const noexcept { return {w, -x, -y, -z}; }
};

// The Hamilton product a · b (b rotates first). Throws nothing.
inline Quatf operator*(const Quatf& a, const Quatf& b) noexcept {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

}  // namespace mathbase
}  // namespace norvane

#endif
