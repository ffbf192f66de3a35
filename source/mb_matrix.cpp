/*
 * Builds and applies 4 × 4 single-precision matrices stored column-major, with element (row r,
 * column c) at m[c * 4 + r] and the translation in m[12..14], the layout glLoadMatrixf takes. Most
 * builders overwrite the whole matrix from an identity, an axis rotation, a quaternion, a scale, a
 * shear or a look-at basis. They then combine further steps through multiply, which sets this =
 * this × other so that other acts first on column vectors, or through preMultiply, which sets this
 * = other × this. Each inverse builder composes the inverse steps in reverse order, and the
 * transform functions apply a finished matrix to points, directions and projected coordinates.
 */
#include "norvane/mb_matrix.h"

#include <cmath>  // std::sin, std::cos, std::tan: float overloads; std::tan(double) once

namespace norvane {
namespace mathbase {

namespace {

// The quarter turns of the Z-to-Y transforms, as single-precision angles.
constexpr float kQuarterTurn = 1.5707964f;

void writeIdentity(float* m) {
    for (int i = 0; i < 16; ++i) {
        // i % 5 == 0 picks 0, 5, 10 and 15, the diagonal of the column-major layout.
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

// Identity, then the plane of axes a and b turned by angle: +a towards +b
// for a positive angle (single-precision sine and cosine).
void writeAxisRotation(float* m, int a, int b, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    writeIdentity(m);
    m[a * 4 + a] = c;
    m[a * 4 + b] = s;
    m[b * 4 + a] = -s;
    m[b * 4 + b] = c;
}

// out = a × b, formed apart from both operands so either may alias out.
void writeProduct(const float* a, const float* b, float* out) {
    float tmp[16] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                // Element (r, c) of the product is the sum over k of a(r, k) × b(k, c).
                tmp[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
            }
        }
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = tmp[i];
    }
}

// The rows of the rotation r0, r1, r2 and the translation column t; bottom row (0, 0, 0, 1).
void writeRows(float* m, const Vector3& r0, const Vector3& r1, const Vector3& r2,
               const Vector3& t) {
    const Vector3* rows[3] = {&r0, &r1, &r2};
    for (int r = 0; r < 3; ++r) {
        // Vector r becomes row r of the upper 3 × 3, so applying the matrix takes its dot product
        // with each row; row 3 of the first three columns is cleared.
        m[r] = rows[r]->x;
        m[4 + r] = rows[r]->y;
        m[8 + r] = rows[r]->z;
        m[3 + 4 * r] = 0.0f;
    }
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1.0f;
}

// The columns c0, c1, c2 and the translation t; bottom row (0, 0, 0, 1).
void writeColumns(float* m, const Vector3& c0, const Vector3& c1, const Vector3& c2,
                  const Vector3& t) {
    const Vector3* cols[4] = {&c0, &c1, &c2, &t};
    for (int c = 0; c < 4; ++c) {
        m[c * 4] = cols[c]->x;
        m[c * 4 + 1] = cols[c]->y;
        m[c * 4 + 2] = cols[c]->z;
        m[c * 4 + 3] = (c == 3) ? 1.0f : 0.0f;
    }
}

// The gluLookAt basis for looking from `from` towards `to`: f the view
// direction, s the side axis, u the up axis.
struct LookAtBasis {
    Vector3 f, s, u;
};

LookAtBasis lookAtBasis(const Vector3& from, const Vector3& to, const Vector3& up) {
    LookAtBasis b;
    b.f = to - from;
    b.f.normalize();
    b.s = cross(b.f, up);
    b.s.normalize();
    b.u = cross(b.s, b.f);  // already unit length when f and s are
    return b;
}

// Euler builders combine the angles in the reverse of their order.
Quatf eulerQuat(const EulerAngles& e) {
    Quatf q;
    q.fromEuler(e.angles, 5 - e.order);
    return q;
}

// The centred glFrustum elements shared by both perspectives, for the top t.
void writeFrustum(float* m, float t, float aspect, float zNear) {
    // With l = -r and b = -t the frustum is centred, so elements 8 and 9 come out 0, and elements
    // 0 and 5 reduce to zNear / r and zNear / t. For example fovy = π/2, zNear = 1 and aspect = 2
    // give t = 1, r = 2, m[0] = 0.5 and m[5] = 1. Element 11 = -1 makes w = -z; elements 10 and 14
    // are left to the caller.
    const float b = -t;
    const float r = t * aspect;
    const float l = b * aspect;
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    m[0] = (zNear + zNear) / (r - l);
    m[5] = (zNear + zNear) / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[11] = -1.0f;
}

}  // namespace

// ---- core --------------------------------------------------------------------

void Matrix4f::setIdentity() noexcept {
    writeIdentity(m);
}

void Matrix4f::multiply(const Matrix4f& other) noexcept {
    writeProduct(m, other.m, m);
}

void Matrix4f::preMultiply(const Matrix4f& other) noexcept {
    writeProduct(other.m, m, m);
}

void Matrix4f::setRotationZ(float angle) noexcept {
    writeAxisRotation(m, 0, 1, angle);
}

void Matrix4f::setTranslation(const Vector3& t) noexcept {
    writeIdentity(m);
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void Matrix4f::setPerspective(float fovy, float aspect, float zNear, float zFar) noexcept {
    writeFrustum(m, std::tan(fovy * 0.5f) * zNear, aspect, zNear);
    // zNear = 1 and zFar = 3 give m[10] = -2 and m[14] = -3, which map z = -1 to depth -1 and z =
    // -3 to depth 1 after the divide by w = -z.
    m[10] = -(zNear + zFar) / (zFar - zNear);
    m[14] = (zNear * zFar * -2.0f) / (zFar - zNear);
}

void Matrix4f::setLookAt(const Vector3& eye, const Vector3& target, float roll,
                         Vector3 up) noexcept {
    const LookAtBasis b = lookAtBasis(eye, target, up);
    // The rows s, u and -f with these translations map the eye to the origin and the view
    // direction to -z, as gluLookAt does.
    writeRows(m, b.s, b.u, -b.f, {-dot(b.s, eye), -dot(b.u, eye), dot(b.f, eye)});
    Matrix4f rolled;
    rolled.setRotationZ(-roll);
    preMultiply(rolled);
}

// ---- further builders ----------------------------------------------------------

void Matrix4f::setTranslation(const Vector4& v) noexcept {
    writeIdentity(m);
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
    m[15] = v.w;
}

void Matrix4f::setScale(const Vector3& s) noexcept {
    writeIdentity(m);
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
}

void Matrix4f::setScale(const Vector4& s) noexcept {
    setScale(Vector3{s.x, s.y, s.z});
    m[15] = s.w;
}

void Matrix4f::setScaleAbout(const Vector3& scale, const Vector3& centre) noexcept {
    setScale(scale);
    // The translation (1 - s) × centre keeps the centre fixed: scale 2 about x = 1 gives x' = 2x -
    // 1, which maps 1 to 1.
    m[12] = (1.0f - scale.x) * centre.x;
    m[13] = (1.0f - scale.y) * centre.y;
    m[14] = (1.0f - scale.z) * centre.z;
}

void Matrix4f::setShear(const Vector3& h) noexcept {
    writeIdentity(m);
    // The matrix is upper triangular: x' = x + hx·hy·y + hx·hz·z and y' = y + hy·hz·z, while z is
    // unchanged.
    m[4] = h.x * h.y;
    m[8] = h.x * h.z;
    m[9] = h.y * h.z;
}

void Matrix4f::setScaleShear(const Vector3& scale, const Vector3& centre,
                             const Vector3& shear) noexcept {
    setScale(scale);
    // The upper 3 × 3 is the setShear matrix times the scale, so scaling acts first; the
    // translation below makes the centre map to itself.
    m[4] = scale.y * shear.x * shear.y;
    m[8] = scale.z * shear.x * shear.z;
    m[9] = scale.z * shear.y * shear.z;
    m[12] = (1.0f - scale.x) * centre.x - centre.y * scale.y * shear.x * shear.y -
            centre.z * scale.z * shear.x * shear.z;
    m[13] = (1.0f - scale.y) * centre.y - centre.z * scale.z * shear.y * shear.z;
    m[14] = (1.0f - scale.z) * centre.z;
}

void Matrix4f::setRotationX(float angle) noexcept {
    writeAxisRotation(m, 1, 2, angle);
}

void Matrix4f::setRotationY(float angle) noexcept {
    writeAxisRotation(m, 0, 2, angle);
}

void Matrix4f::setRotation(const Quatf& q) noexcept {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + z * w);
    m[2] = 2.0f * (x * z - y * w);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y - z * w);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + x * w);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z + y * w);
    m[9] = 2.0f * (y * z - x * w);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Matrix4f::setTransform(const Vector3& translation, const Quatf& rotation,
                            const Vector3& scale) noexcept {
    setRotation(rotation);
    // Scaling the three rotation columns gives translation × rotation × scale: a point is scaled,
    // then rotated, then moved.
    for (int r = 0; r < 3; ++r) {
        m[r] *= scale.x;
        m[4 + r] *= scale.y;
        m[8 + r] *= scale.z;
    }
    m[12] = translation.x;
    m[13] = translation.y;
    m[14] = translation.z;
}

void Matrix4f::setTransform(const Vector3& translation, const EulerAngles& rotation,
                            const Vector3& scale) noexcept {
    setTransform(translation, eulerQuat(rotation), scale);
}

void Matrix4f::setTransformZToY(const Vector3& translation, const Quatf& rotation,
                                const Vector3& scale) noexcept {
    setTransform(translation, rotation, scale);
    Matrix4f turn;
    turn.setRotationX(-kQuarterTurn);
    // The turn acts first: it maps +z onto +y and +y onto -z before the scale, rotation and
    // translation.
    multiply(turn);
}

void Matrix4f::setTransformZToY(const Vector3& translation, const EulerAngles& rotation,
                                const Vector3& scale) noexcept {
    setTransformZToY(translation, eulerQuat(rotation), scale);
}

void Matrix4f::setInverseTransform(const Vector3& translation, const Quatf& rotation,
                                   const Vector3& scale) noexcept {
    // The inverse scale × conjugate rotation × reversed translation is the inverse of
    // setTransform's translation × rotation × scale; the conjugate inverts only a unit quaternion.
    setScale(Vector3{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z});
    Matrix4f step;
    step.setRotation(rotation.conjugate());
    multiply(step);
    step.setTranslation(-translation);
    multiply(step);
}

void Matrix4f::setInverseTransform(const Vector3& translation, const EulerAngles& rotation,
                                   const Vector3& scale) noexcept {
    setInverseTransform(translation, eulerQuat(rotation), scale);
}

void Matrix4f::setInverseTransformZToY(const Vector3& translation, const Quatf& rotation,
                                       const Vector3& scale) noexcept {
    setInverseTransform(translation, rotation, scale);
    Matrix4f turn;
    turn.setRotationX(kQuarterTurn);
    // Pre-multiplying the opposite turn undoes setTransformZToY's turn last, which makes this its
    // inverse.
    preMultiply(turn);
}

void Matrix4f::setInverseTransformZToY(const Vector3& translation, const EulerAngles& rotation,
                                       const Vector3& scale) noexcept {
    setInverseTransformZToY(translation, eulerQuat(rotation), scale);
}

void Matrix4f::setPerspectiveInfinite(float fovy, float aspect, float zNear) noexcept {
    // The double-precision tangent here, unlike setPerspective.
    const float t = static_cast<float>(std::tan(static_cast<double>(fovy * 0.5f)) * zNear);
    writeFrustum(m, t, aspect, zNear);
    // These are the limits of setPerspective's elements 10 and 14 as zFar grows without bound.
    m[10] = -1.0f;
    m[14] = -2.0f * zNear;
}

void Matrix4f::setLookAtMirrored(const Vector3& eye, const Vector3& target, float roll,
                                 Vector3 up) noexcept {
    // Looking from the target back at the eye reverses f and s and keeps u.
    const LookAtBasis b = lookAtBasis(target, eye, up);
    // Together with the opposite roll, the result is setLookAt's matrix with its first row
    // negated, a left-right mirror of the image.
    writeRows(m, b.s, b.u, b.f, {-dot(b.s, eye), -dot(b.u, eye), -dot(b.f, eye)});
    Matrix4f rolled;
    rolled.setRotationZ(roll);
    preMultiply(rolled);
}

void Matrix4f::setInverseLookAt(const Vector3& eye, const Vector3& target, float roll,
                                Vector3 up) noexcept {
    const LookAtBasis b = lookAtBasis(eye, target, up);
    // The columns s, u, -f and eye undo setLookAt's rotation and translation, and the roll
    // multiplied on the right undoes its roll, so this is setLookAt's inverse.
    writeColumns(m, b.s, b.u, -b.f, eye);
    Matrix4f rolled;
    rolled.setRotationZ(roll);
    multiply(rolled);
}

void Matrix4f::setInverseLookAtMirrored(const Vector3& eye, const Vector3& target, float roll,
                                        Vector3 up) noexcept {
    const LookAtBasis b = lookAtBasis(eye, target, up);
    // Negating the side column and the roll makes this the inverse of setLookAtMirrored.
    writeColumns(m, -b.s, b.u, -b.f, eye);
    Matrix4f rolled;
    rolled.setRotationZ(-roll);
    multiply(rolled);
}

void Matrix4f::transpose() noexcept {
    for (int c = 1; c < 4; ++c) {
        for (int r = 0; r < c; ++r) {
            const float t = m[c * 4 + r];
            m[c * 4 + r] = m[r * 4 + c];
            m[r * 4 + c] = t;
        }
    }
}

// ---- transforms ----------------------------------------------------------------

Vector3 Matrix4f::transformDirection(const Vector3& v) const noexcept {
    // Only the upper 3 × 3 is applied; the translation and the bottom row are ignored.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vector3 Matrix4f::transformDirectionTransposed(const Vector3& v) const noexcept {
    // This uses the transposed 3 × 3, which for a pure rotation is its inverse.
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
            m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

Vector3 Matrix4f::transformPoint(const Vector3& v) const noexcept {
    // The homogeneous w divides the result: affine matrices give w = 1, and setPerspective's give
    // w = -z.
    const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    return {(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / w,
            (m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / w,
            (m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]) / w};
}

Vector3 Matrix4f::unproject(const Vector3& v) const noexcept {
    // Reverses setPerspective's x and y projection for a known eye-space depth v.z: with m[0] = 1,
    // m[8] = 0, x = 0.5 and z = -2 the point has x = 1.
    return {-(v.x * v.z + v.z * m[8]) / m[0], -(v.y * v.z + v.z * m[9]) / m[5], v.z};
}

Vector3 Matrix4f::unprojectSpan(const Vector3& v, float fromDistance,
                                float toDistance) const noexcept {
    const float z1 = -fromDistance;
    const float z2 = -toDistance;
    // The result is unproject at depth -toDistance minus unproject at -fromDistance: with m[0] =
    // 1, m[8] = 0 and x = 0.5, going from 1 to 3 gives x = 1 and z = -2.
    return {-z2 * (v.x + m[8]) / m[0] + z1 * (v.x + m[8]) / m[0],
            -z2 * (v.y + m[9]) / m[5] + z1 * (v.y + m[9]) / m[5], z2 - z1};
}

}  // namespace mathbase
}  // namespace norvane
