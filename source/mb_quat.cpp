#include "norvane/mb_quat.h"

#include <cassert>  // assert: an order outside 0..5 is a caller's bug
#include <cmath>    // std::sin, std::cos (single precision)

namespace norvane {
namespace mathbase {

void Quatf::fromEuler(const Vector3& angles, const RotationOrder& order) noexcept {
    assert(order >= 0 && order <= 5 && "fromEuler: rotation order outside 0..5");
    if (order < 0 || order > 5) {
        return;  // assertions off: leave the quaternion untouched
    }
    const float hx = angles.x * 0.5f;
    const float hy = angles.y * 0.5f;
    const float hz = angles.z * 0.5f;
    const Quatf axis[3] = {{std::cos(hx), std::sin(hx), 0.0f, 0.0f},
                           {std::cos(hy), 0.0f, std::sin(hy), 0.0f},
                           {std::cos(hz), 0.0f, 0.0f, std::sin(hz)}};
    // Factor indices (0 = X, 1 = Y, 2 = Z) per order; row 5 - n is row n reversed.
    static const int kFactors[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                       {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    const int* f = kFactors[order];
    *this = axis[f[0]] * axis[f[1]] * axis[f[2]];
}

}  // namespace mathbase
}  // namespace norvane
