// norvane::mathbase vectors: three- and four-component single-precision values.
// Nothing here allocates or throws.
#ifndef NORVANE_MB_VECTOR3_H
#define NORVANE_MB_VECTOR3_H

#include <cmath>  // std::sqrt (single precision) for length and normalize

namespace norvane {
namespace mathbase {

// A point or direction in 3D; a plain value, zero unless given components.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // The Euclidean length, in single precision. Throws nothing.
    float length() const noexcept { return std::sqrt(x * x + y * y + z * z); }

    // Scales this vector in place to length 1. A vector whose length is zero
    // (or so small that its squared length underflows to zero) is left as it
    // is, so a zero vector stays zero: never NaN or infinity. Throws nothing.
    void normalize() noexcept {
        const float len = length();
        if (len == 0.0f) {
            return;
        }
        const float r = 1.0f / len;
        x *= r;
        y *= r;
        z *= r;
    }
};

// Component-wise sum. Throws nothing.
inline Vector3 operator+(const Vector3& a, const Vector3& b) noexcept {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Component-wise difference a - b. Throws nothing.
inline Vector3 operator-(const Vector3& a, const Vector3& b) noexcept {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The vector with every component negated. Throws nothing.
inline Vector3 operator-(const Vector3& v) noexcept {
    return {-v.x, -v.y, -v.z};
}

// Every component multiplied by s. Throws nothing.
inline Vector3 operator*(const Vector3& v, float s) noexcept {
    return {v.x * s, v.y * s, v.z * s};
}

// The dot product. Throws nothing.
inline float dot(const Vector3& a, const Vector3& b) noexcept {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The cross product a x b (right-handed). Throws nothing.
inline Vector3 cross(const Vector3& a, const Vector3& b) noexcept {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A homogeneous point or a 3D vector with a fourth component; a plain value,
// zero unless given components.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

}  // namespace mathbase
}  // namespace norvane

#endif
