// norvane::mathbase::Matrix4f: the 4x4 single-precision transformation matrix.
//
// The elements are column-major, exactly as OpenGL's matrix loads take them:
// m[c * 4 + r] is row r, column c; m[12..14] is the translation. Column vectors
// are transformed (p' = M · p), so in a product A × B, B acts first.
//
// Every builder (set...) writes all sixteen elements and reads none, so a
// matrix needs no initialisation before one is applied; a matrix made without
// a value holds undefined elements. Angles are in radians. Nothing here
// allocates or throws.
#ifndef NORVANE_MB_MATRIX_H
#define NORVANE_MB_MATRIX_H

#include "norvane/mb_quat.h"     // Quatf, EulerAngles: rotations of the transforms
#include "norvane/mb_vector3.h"  // Vector3, Vector4: arguments and results

namespace norvane {
namespace mathbase {

struct Matrix4f {
    float m[16];

    // ---- core ----------------------------------------------------------

    // this = identity.
    void setIdentity() noexcept;

    // this = this × other; other may be this matrix itself.
    void multiply(const Matrix4f& other) noexcept;

    // this = other × this; other may be this matrix itself.
    void preMultiply(const Matrix4f& other) noexcept;

    // Rotation about Z: a positive angle turns +X towards +Y.
    void setRotationZ(float angle) noexcept;

    // Translation by t.
    void setTranslation(const Vector3& t) noexcept;

    // Perspective projection (as glFrustum, centred): fovy is the full vertical
    // field of view, aspect width / height, zNear and zFar the positive
    // distances of the clipping planes. Needs zNear != zFar and non-zero fovy,
    // aspect and zNear; they are not checked.
    void setPerspective(float fovy, float aspect, float zNear, float zFar) noexcept;

    // Camera matrix as gluLookAt(eye, target, up), then rolled by roll about the
    // axis of view. Only the direction of up within the plane it spans with the
    // view direction counts. When eye equals target or up is zero or parallel
    // to the view, the degenerate vectors stay zero (see Vector3::normalize):
    // the matrix is finite but not a rotation.
    void setLookAt(const Vector3& eye, const Vector3& target, float roll, Vector3 up) noexcept;

    // ---- further builders ------------------------------------------------

    // Identity with the translation and element 15 taken from v (x, y, z, w).
    void setTranslation(const Vector4& v) noexcept;

    // Scaling by s along the axes.
    void setScale(const Vector3& s) noexcept;

    // Scaling by s along the axes, with element 15 = s.w.
    void setScale(const Vector4& s) noexcept;

    // Scaling that leaves the point centre where it is.
    void setScaleAbout(const Vector3& scale, const Vector3& centre) noexcept;

    // Shear: (x, y, z) becomes (x + h.x·h.y·y + h.x·h.z·z, y + h.y·h.z·z, z).
    void setShear(const Vector3& h) noexcept;

    // Scaling, then the shear of setShear, both about the point centre:
    // T(centre) × shear × S(scale) × T(-centre).
    void setScaleShear(const Vector3& scale, const Vector3& centre, const Vector3& shear) noexcept;

    // Rotation about X: a positive angle turns +Y towards +Z.
    void setRotationX(float angle) noexcept;

    // Rotation about Y: a positive angle turns +X towards +Z (the opposite of
    // the right-hand sense that setRotationX and setRotationZ follow).
    void setRotationY(float angle) noexcept;

    // The rotation matrix R(q) of the quaternion q, used as given (not
    // normalised).
    void setRotation(const Quatf& q) noexcept;

    // T(translation) × R(rotation) × S(scale).
    void setTransform(const Vector3& translation, const Quatf& rotation,
                      const Vector3& scale) noexcept;

    // As above with the rotation of the Euler angles, combined in the reverse
    // of their order (order 0, X·Y·Z, builds Z·Y·X).
    void setTransform(const Vector3& translation, const EulerAngles& rotation,
                      const Vector3& scale) noexcept;

    // setTransform × X(-pi/2): the model's +Z axis becomes +Y first.
    void setTransformZToY(const Vector3& translation, const Quatf& rotation,
                          const Vector3& scale) noexcept;
    void setTransformZToY(const Vector3& translation, const EulerAngles& rotation,
                          const Vector3& scale) noexcept;

    // S(1 / scale) × R(conjugate rotation) × T(-translation): the inverse of
    // setTransform for a unit quaternion. Every scale component must be
    // non-zero; that is not checked.
    void setInverseTransform(const Vector3& translation, const Quatf& rotation,
                             const Vector3& scale) noexcept;
    void setInverseTransform(const Vector3& translation, const EulerAngles& rotation,
                             const Vector3& scale) noexcept;

    // X(pi/2) × setInverseTransform: the inverse of setTransformZToY. Every
    // scale component must be non-zero; that is not checked.
    void setInverseTransformZToY(const Vector3& translation, const Quatf& rotation,
                                 const Vector3& scale) noexcept;
    void setInverseTransformZToY(const Vector3& translation, const EulerAngles& rotation,
                                 const Vector3& scale) noexcept;

    // setPerspective with the far plane at infinity. Needs non-zero fovy,
    // aspect and zNear; they are not checked.
    void setPerspectiveInfinite(float fovy, float aspect, float zNear) noexcept;

    // setLookAt with the side axis reversed (elements 0, 4, 8, 12 negated).
    void setLookAtMirrored(const Vector3& eye, const Vector3& target, float roll,
                           Vector3 up) noexcept;

    // The inverse of setLookAt: places an object at eye, its -Z axis towards
    // the target.
    void setInverseLookAt(const Vector3& eye, const Vector3& target, float roll,
                          Vector3 up) noexcept;

    // The inverse of setLookAtMirrored.
    void setInverseLookAtMirrored(const Vector3& eye, const Vector3& target, float roll,
                                  Vector3 up) noexcept;

    // Transposes this matrix in place.
    void transpose() noexcept;

    // ---- transforms --------------------------------------------------------

    // The upper-left 3x3 applied to v; translation and bottom row ignored.
    Vector3 transformDirection(const Vector3& v) const noexcept;

    // The transposed upper-left 3x3 applied to v (for a rotation: its inverse).
    Vector3 transformDirectionTransposed(const Vector3& v) const noexcept;

    // The point (v, 1) transformed and divided by its resulting w, which must
    // be non-zero; that is not checked.
    Vector3 transformPoint(const Vector3& v) const noexcept;

    // For a projection from setPerspective or setPerspectiveInfinite: the
    // view-space point at depth v.z (negative in front of the camera) on the
    // ray through the normalised device coordinates (v.x, v.y).
    Vector3 unproject(const Vector3& v) const noexcept;

    // For such a projection: the view-space vector along the ray through
    // (v.x, v.y) from the point fromDistance in front of the camera to the
    // point toDistance in front of it. v.z is not read.
    Vector3 unprojectSpan(const Vector3& v, float fromDistance, float toDistance) const noexcept;
};

// The display hands the elements to OpenGL as they lie: sixteen floats, nothing else.
static_assert(sizeof(Matrix4f) == 16 * sizeof(float), "Matrix4f must be exactly 16 floats");

}  // namespace mathbase
}  // namespace norvane

#endif
