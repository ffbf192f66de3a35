/*
 * Checks the mathbase vector, quaternion and 4×4 matrix routines against values derived
 * independently: a double-precision textbook product, axis quaternions built from half-angle sines
 * and cosines, and projections and rotations worked by hand. Element m[c * 4 + r] is row r, column
 * c, and points are column vectors, so multiply(b) yields this × b and preMultiply(b) yields b ×
 * this. Tolerances are 0 where the float result should be exact and small elsewhere. Rotation
 * orders are the integers 0 to 5; order 5 - n names the reverse product of order n, and Euler
 * transforms use that reversed order.
 */
#include "norvane/mb_matrix.h"   // Matrix4f under test
#include "norvane/mb_quat.h"     // Quatf, EulerAngles, RotationOrder under test
#include "norvane/mb_vector3.h"  // Vector3, Vector4 under test

#include <gtest/gtest.h>  // the test framework

#include <cmath>   // std::sin, std::cos, std::tan, std::isfinite for expected values
#include <string>  // trace labels

using norvane::mathbase::EulerAngles;
using norvane::mathbase::Matrix4f;
using norvane::mathbase::Quatf;
using norvane::mathbase::RotationOrder;
using norvane::mathbase::Vector3;
using norvane::mathbase::Vector4;

namespace {

// Pi rounded to float, so kPi / 2 is slightly off a quarter turn and its cosine is a tiny nonzero
// value, which the LookAt and TransformZToYTurnsZIntoY checks count on.
constexpr float kPi = 3.14159265f;

Matrix4f identity() {
    Matrix4f m;
    m.setIdentity();
    return m;
}

// A matrix with distinct, non-trivial elements and a non-trivial bottom row.
Matrix4f sample() {
    Matrix4f m;
    for (int i = 0; i < 16; ++i) {
        // Element i is (7i mod 11) - 4.5 + i/4: i = 0 gives -4.5 and i = 14 gives 10 - 4.5 + 3.5 =
        // 9, and the bottom row (elements 3, 7, 11, 15) comes out as 6.25, 2.25, -1.75, 5.25
        // rather than 0, 0, 0, 1.
        m.m[i] = static_cast<float>((i * 7) % 11) - 4.5f + 0.25f * static_cast<float>(i);
    }
    return m;
}

// The product a × b by the textbook formula, in double precision.
Matrix4f reference(const Matrix4f& a, const Matrix4f& b) {
    Matrix4f out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Row r of a times column c of b; summing in double and rounding once gives a
                // reference that the float products are compared against with a small tolerance.
                sum += static_cast<double>(a.m[k * 4 + r]) * b.m[c * 4 + k];
            }
            out.m[c * 4 + r] = static_cast<float>(sum);
        }
    }
    return out;
}

Matrix4f product(Matrix4f a, const Matrix4f& b) {
    // a is taken by value, so product(a, b) leaves both arguments alone and returns a × b, since
    // multiply puts its argument on the right.
    a.multiply(b);
    return a;
}

::testing::AssertionResult matricesNear(const Matrix4f& a, const Matrix4f& b, float tol) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN element fails the comparison instead of slipping
        // through.
        if (!(std::fabs(a.m[i] - b.m[i]) <= tol)) {
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult vectorsNear(const Vector3& a, const Vector3& b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult allFinite(const Matrix4f& a) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(a.m[i])) {
            return ::testing::AssertionFailure() << "element " << i << " is " << a.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

void expectQuatNear(const Quatf& a, const Quatf& b, float tol) {
    EXPECT_NEAR(a.w, b.w, tol);
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The axis quaternion of one Euler angle, built independently of fromEuler.
Quatf axisQuat(char axis, float angle) {
    // A rotation by angle about one axis is w = cos(angle/2) with sin(angle/2) on that axis and 0
    // on the others; any character other than 'X' or 'Y' is taken as 'Z'.
    const float c = std::cos(angle * 0.5f);
    const float s = std::sin(angle * 0.5f);
    switch (axis) {
    case 'X':
        return {c, s, 0.0f, 0.0f};
    case 'Y':
        return {c, 0.0f, s, 0.0f};
    default:
        return {c, 0.0f, 0.0f, s};
    }
}

// The product each rotation order names, leftmost factor first.
const char* const kOrderProducts[6] = {"XYZ", "XZY", "YXZ", "ZXY", "YZX", "ZYX"};

// Starts from the default identity and multiplies each factor on the right, so "XYZ" yields qX ×
// qY × qZ, each factor taking its own component of angles.
Quatf orderedProduct(const std::string& factors, const Vector3& angles) {
    Quatf q;
    for (char axis : factors) {
        const float a = axis == 'X' ? angles.x : axis == 'Y' ? angles.y : angles.z;
        q = q * axisQuat(axis, a);
    }
    return q;
}

}  // namespace

// ---- vectors -------------------------------------------------------------------

TEST(Vector3, Normalize) {
    const struct {
        Vector3 in, out;
    } cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{1e-18f, 0, 0}, {1, 0, 0}},                   // tiny, but its square still a normal float
        {{0, 0, 0}, {0, 0, 0}},                        // zero length: left as it is
        {{1e-30f, -1e-30f, 0}, {1e-30f, -1e-30f, 0}},  // squared length underflows to 0
    };
    for (const auto& c : cases) {
        Vector3 v = c.in;
        v.normalize();
        EXPECT_TRUE(vectorsNear(v, c.out, 1e-6f)) << c.in.x << ", " << c.in.y << ", " << c.in.z;
        // A division by a zero or underflowed length would show here as an infinity or NaN, so the
        // last two cases must come back as they went in.
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

TEST(Vector3, DotCrossAndDifference) {
    const Vector3 a{1, 2, 3}, b{4, 5, 6};
    // 1·4 + 2·5 + 3·6 = 32, the cross product is (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3),
    // and |(2, 3, 6)| = √49 = 7, all exact in float, hence tolerance 0.
    EXPECT_EQ(dot(a, b), 32.0f);
    EXPECT_TRUE(vectorsNear(cross(a, b), {-3, 6, -3}, 0));
    EXPECT_TRUE(vectorsNear(cross(Vector3{1, 0, 0}, Vector3{0, 1, 0}), {0, 0, 1}, 0));
    EXPECT_TRUE(vectorsNear(b - a, {3, 3, 3}, 0));
    EXPECT_EQ(Vector3({2, 3, 6}).length(), 7.0f);
}

// ---- quaternions and Euler angles ------------------------------------------------

TEST(Quatf, DefaultIsIdentity) {
    const Quatf q;
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
}

TEST(Quatf, FromEulerSingleAngleGivesTheAxisQuaternionForEveryOrder) {
    const float a = 0.9f;
    const struct {
        Vector3 angles;
        char axis;
    } cases[] = {{{0, 0, 0}, 'X'}, {{a, 0, 0}, 'X'}, {{0, a, 0}, 'Y'}, {{0, 0, a}, 'Z'}};
    for (const auto& c : cases) {
        // Only the first case has all angles zero and expects the identity; every other case sets
        // one angle and expects that axis quaternion for every order, since the other two factors
        // are identities.
        const Quatf expected = c.angles.x == 0 && c.axis == 'X' ? Quatf{} : axisQuat(c.axis, a);
        for (RotationOrder order = 0; order < 6; ++order) {
            // Seeded with 7s so that any component fromEuler leaves unwritten shows up.
            Quatf q{7, 7, 7, 7};  // every field is overwritten
            q.fromEuler(c.angles, order);
            SCOPED_TRACE(std::string(1, c.axis) + " order " + std::to_string(order));
            expectQuatNear(q, expected, 1e-7f);
        }
    }
}

TEST(Quatf, FromEulerMultipliesInTheNamedOrderAndFiveMinusNReverses) {
    const Vector3 angles{0.4f, -1.1f, 2.3f};
    for (RotationOrder n = 0; n < 6; ++n) {
        SCOPED_TRACE("order " + std::to_string(n));
        // The table is laid out so that index 5 - n holds the reverse of index n: 0 "XYZ" and 5
        // "ZYX", 1 "XZY" and 4 "YZX", 2 "YXZ" and 3 "ZXY".
        const std::string factors = kOrderProducts[n];
        const std::string reversed(factors.rbegin(), factors.rend());
        Quatf q, r;
        q.fromEuler(angles, n);
        r.fromEuler(angles, 5 - n);
        expectQuatNear(q, orderedProduct(factors, angles), 1e-6f);
        expectQuatNear(r, orderedProduct(reversed, angles), 1e-6f);
    }
}

TEST(Quatf, XYAndYXDifferOnlyInTheSignOfZ) {
    const Vector3 angles{0.7f, 0.3f, 0};
    Quatf xy, yx;
    // With the z angle zero, order 0 reduces to qX × qY and order 2 to qY × qX; with qX = (cx, sx,
    // 0, 0) and qY = (cy, 0, sy, 0) both give w = cx·cy, x = sx·cy, y = cx·sy, while z is sx·sy in
    // the first and -sx·sy in the second.
    xy.fromEuler(angles, 0);
    yx.fromEuler(angles, 2);
    EXPECT_EQ(xy.w, yx.w);
    EXPECT_EQ(xy.x, yx.x);
    EXPECT_EQ(xy.y, yx.y);
    EXPECT_NE(xy.z, 0.0f);
    EXPECT_EQ(xy.z, -yx.z);
}

TEST(Quatf, FromEulerWithAnOrderOutOfRangeIsRefused) {
#ifdef NDEBUG
    // In builds without assertions, orders -1 and 6 must leave the quaternion untouched; the 0.5
    // in every field shows any write.
    for (RotationOrder order : {-1, 6}) {
        Quatf q{0.5f, 0.5f, 0.5f, 0.5f};
        q.fromEuler({1, 2, 3}, order);
        EXPECT_EQ(q.w, 0.5f);
        EXPECT_EQ(q.z, 0.5f);
    }
#else
    // The threadsafe style runs each death statement in a freshly started copy of the test binary;
    // the failure output must contain "rotation order".
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Quatf q;
    EXPECT_DEATH(q.fromEuler({1, 2, 3}, 6), "rotation order");
    EXPECT_DEATH(q.fromEuler({1, 2, 3}, -1), "rotation order");
#endif
}

// ---- matrix core -------------------------------------------------------------------

TEST(Matrix4f, IdentityIsNeutralInProducts) {
    // Products with the identity are exact in float, each term being x·1 or x·0, so tolerance 0
    // holds even for the sample's fractional elements.
    const Matrix4f m = sample();
    Matrix4f left = identity();
    left.multiply(m);
    EXPECT_TRUE(matricesNear(left, m, 0));
    Matrix4f right = m;
    right.multiply(identity());
    EXPECT_TRUE(matricesNear(right, m, 0));
    Matrix4f pre = m;
    pre.preMultiply(identity());
    EXPECT_TRUE(matricesNear(pre, m, 0));
}

TEST(Matrix4f, ProductsFollowTheirOrderAndAcceptThemselves) {
    Matrix4f a = sample(), b;
    // b gets a translation in m[12] and a nonzero bottom-row element in m[3], so a swapped operand
    // order or an ignored bottom row changes the result.
    b.setRotationZ(0.8f);
    b.m[12] = 2.0f;
    b.m[3] = 0.5f;
    Matrix4f ab = a, ba = a;
    ab.multiply(b);
    ba.preMultiply(b);
    EXPECT_TRUE(matricesNear(ab, reference(a, b), 1e-4f));
    EXPECT_TRUE(matricesNear(ba, reference(b, a), 1e-4f));

    Matrix4f square = a, preSquare = a;
    // The argument is the very matrix being overwritten, so both forms must read all of the
    // operand before writing any element.
    square.multiply(square);
    preSquare.preMultiply(preSquare);
    EXPECT_TRUE(matricesNear(square, reference(a, a), 1e-3f));
    EXPECT_TRUE(matricesNear(preSquare, reference(a, a), 1e-3f));
}

TEST(Matrix4f, TranslationTimesRotationRotatesFirst) {
    Matrix4f t, r;
    t.setTranslation(Vector3{1, 2, 3});
    r.setRotationZ(kPi / 2);
    Matrix4f tr = t, rt = t;
    tr.multiply(r);     // T × R
    rt.preMultiply(r);  // R × T
    // T × R rotates first: (1, 0, 0) turns to (0, 1, 0) and then moves by (1, 2, 3) to (1, 3, 3);
    // R × T moves first to (2, 2, 3), then the quarter turn about z sends (x, y) to (-y, x),
    // giving (-2, 2, 3).
    EXPECT_TRUE(vectorsNear(tr.transformPoint({1, 0, 0}), {1, 3, 3}, 1e-6f));
    EXPECT_TRUE(vectorsNear(rt.transformPoint({1, 0, 0}), {-2, 2, 3}, 1e-6f));
}

TEST(Matrix4f, TranslationMovesPointsNotDirections) {
    Matrix4f t;
    t.setTranslation(Vector3{1, 2, 3});
    EXPECT_TRUE(vectorsNear(t.transformPoint({0, 0, 0}), {1, 2, 3}, 0));
    EXPECT_TRUE(vectorsNear(t.transformPoint({4, 5, 6}), {5, 7, 9}, 0));
    // transformDirection leaves out the translation column, so (4, 5, 6) comes back unchanged.
    EXPECT_TRUE(vectorsNear(t.transformDirection({4, 5, 6}), {4, 5, 6}, 0));
    EXPECT_TRUE(vectorsNear(identity().transformPoint({4, 5, 6}), {4, 5, 6}, 0));
}

TEST(Matrix4f, AxisRotationsByAQuarterTurn) {
    Matrix4f x, y, z;
    x.setRotationX(kPi / 2);
    y.setRotationY(kPi / 2);
    z.setRotationZ(kPi / 2);
    const struct {
        const Matrix4f* m;
        Vector3 in, out;
    } cases[] = {
        {&x, {0, 1, 0}, {0, 0, 1}}, {&x, {0, 0, 1}, {0, -1, 0}},
        {&y, {1, 0, 0}, {0, 0, 1}},  // opposite to the right-hand rule
        {&z, {1, 0, 0}, {0, 1, 0}}, {&z, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        // transformDirectionTransposed applies the transpose, which for a rotation is its inverse,
        // so each expected output must map back to its input.
        EXPECT_TRUE(vectorsNear(c.m->transformDirection(c.in), c.out, 1e-7f));
        EXPECT_TRUE(vectorsNear(c.m->transformDirectionTransposed(c.out), c.in, 1e-7f));
    }
}

TEST(Matrix4f, Perspective) {
    Matrix4f p;
    p.setPerspective(kPi / 2, 1, 1, 3);
    // fovy π/2 gives f = 1/tan(π/4) = 1; near 1 and far 3 give (far + near)/(near - far) = 4/-2 =
    // -2 at m[10] and 2·far·near/(near - far) = 6/-2 = -3 at m[14], and m[11] = -1 copies -z into
    // w.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(p.m[i], expected[i], 1e-6f) << "element " << i;
    }
    EXPECT_EQ(p.m[15], 0.0f);

    // The effects' camera: pi/4, square, near 0.1, far 1000.
    p.setPerspective(0.7853982f, 1, 0.1f, 1000);
    const double f = 1.0 / std::tan(0.7853982 / 2);
    EXPECT_NEAR(p.m[0], f, 1e-5);
    EXPECT_NEAR(p.m[5], f, 1e-5);
    // For near 0.1 and far 1000, m[10] is -(1000 + 0.1)/(1000 - 0.1) and m[14] is
    // -2·1000·0.1/(1000 - 0.1) = -200/999.9.
    EXPECT_NEAR(p.m[10], -1000.1 / 999.9, 1e-6);
    EXPECT_NEAR(p.m[14], -200.0 / 999.9, 1e-6);
    EXPECT_EQ(p.m[8], 0.0f);
    EXPECT_EQ(p.m[9], 0.0f);

    p.setPerspective(1.0f, 2.0f, 0.5f, 10);
    EXPECT_NEAR(p.m[0] * 2.0f, p.m[5], 1e-6f);  // aspect divides the horizontal scale
}

TEST(Matrix4f, LookAt) {
    Matrix4f m;
    m.setLookAt({0, 0, 5}, {0, 0, 0}, 0, {0, 1, 0});
    Matrix4f expected = identity();
    // Looking from (0, 0, 5) at the origin with y up and no roll already faces -z, so only the
    // translation of -5 along z remains.
    expected.m[14] = -5;
    EXPECT_TRUE(matricesNear(m, expected, 0));

    m.setLookAt({0, 0, 5}, {0, 0, 0}, kPi / 2, {0, 1, 0});
    EXPECT_NEAR(m.m[1], -1, 1e-7f);
    EXPECT_NEAR(m.m[4], 1, 1e-7f);
    // Roll π/2 turns the view a quarter turn about z (m[1] = -1, m[4] = 1); m[0] and m[5] must
    // equal the float cosine of -kPi/2 bit for bit, a tiny nonzero value, and the translation
    // stays because the eye lies on the axis of the roll.
    EXPECT_EQ(m.m[0], std::cos(-kPi / 2));
    EXPECT_EQ(m.m[5], std::cos(-kPi / 2));
    EXPECT_NE(m.m[0], 0.0f);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[13], 0.0f);
    EXPECT_EQ(m.m[14], -5.0f);
}

TEST(Matrix4f, LookAtPutsTheEyeAtTheOriginFacingMinusZ) {
    const struct {
        Vector3 eye, target, up;
        float roll;
    } cases[] = {
        {{1, 2, 3}, {-4, 0.5f, 7}, {0, 1, 0}, 0},
        {{1, 2, 3}, {-4, 0.5f, 7}, {0.3f, 10, -1}, 0.6f},
        {{0, 50, 0}, {0, 0, 0}, {0, 0, -1}, -2},
    };
    for (const auto& c : cases) {
        Matrix4f m;
        m.setLookAt(c.eye, c.target, c.roll, c.up);
        // The eye maps to the origin and the target to distance d along -z; in the first case
        // target - eye is (-5, -1.5, 4), so d = √43.25 ≈ 6.58.
        const float d = (c.target - c.eye).length();
        EXPECT_TRUE(vectorsNear(m.transformPoint(c.eye), {0, 0, 0}, 1e-5f));
        EXPECT_TRUE(vectorsNear(m.transformPoint(c.target), {0, 0, -d}, 1e-5f));
    }
}

TEST(Matrix4f, LookAtUpLengthDoesNotCount) {
    const Vector3 eye{3, -2, 8}, target{1, 1, 1};
    Matrix4f unit, longer;
    unit.setLookAt(eye, target, 0.4f, {0, 0.6f, 0.8f});
    longer.setLookAt(eye, target, 0.4f, {0, 6, 8});
    // (0, 6, 8) is ten times the unit up (0, 0.6, 0.8), and the two matrices must agree to 1e-6,
    // so only the direction of up may count.
    EXPECT_TRUE(matricesNear(unit, longer, 1e-6f));
}

TEST(Matrix4f, DegenerateLookAtsStayFinite) {
    const struct {
        Vector3 eye, target, up;
    } cases[] = {
        {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}},  // eye on the target
        {{0, 0, 0}, {0, 5, 0}, {0, 1, 0}},  // up along the view
        {{0, 0, 5}, {0, 0, 0}, {0, 0, 0}},  // no up at all
    };
    for (const auto& c : cases) {
        Matrix4f m;
        // The cases give a zero view vector, an up parallel to the view and a zero up; all four
        // look-at builders must still return only finite elements.
        m.setLookAt(c.eye, c.target, 0.5f, c.up);
        EXPECT_TRUE(allFinite(m));
        m.setLookAtMirrored(c.eye, c.target, 0.5f, c.up);
        EXPECT_TRUE(allFinite(m));
        m.setInverseLookAt(c.eye, c.target, 0.5f, c.up);
        EXPECT_TRUE(allFinite(m));
        m.setInverseLookAtMirrored(c.eye, c.target, 0.5f, c.up);
        EXPECT_TRUE(allFinite(m));
    }
}

// ---- further builders and transforms ---------------------------------------------

TEST(Matrix4f, FourComponentTranslationAndScaleSetTheCorner) {
    Matrix4f m;
    m.setTranslation(Vector4{1, 2, 3, 4});
    // The Vector4 overload fills the whole translation column, its w going to m[15].
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    EXPECT_EQ(m.m[15], 4.0f);
    m.setScale(Vector4{2, 3, 4, 5});
    EXPECT_EQ(m.m[0], 2.0f);
    EXPECT_EQ(m.m[5], 3.0f);
    EXPECT_EQ(m.m[10], 4.0f);
    EXPECT_EQ(m.m[15], 5.0f);
    // setScale rebuilds the whole matrix, so the translation set just before is gone.
    EXPECT_EQ(m.m[12], 0.0f);
}

TEST(Matrix4f, ScaleAboutAndScaleShear) {
    const Vector3 scale{2, -0.5f, 3}, centre{1, 4, -2}, shear{0.5f, 2, -1};
    Matrix4f about, sheared;
    about.setScaleAbout(scale, centre);
    // Scaling about a centre keeps that centre fixed, and with zero shear setScaleShear must equal
    // setScaleAbout bit for bit.
    EXPECT_TRUE(vectorsNear(about.transformPoint(centre), centre, 1e-6f));
    sheared.setScaleShear(scale, centre, {0, 0, 0});
    EXPECT_TRUE(matricesNear(sheared, about, 0));

    // T(centre) × shear × S(scale) × T(-centre).
    Matrix4f expected, step;
    expected.setTranslation(centre);
    step.setShear(shear);
    expected.multiply(step);
    step.setScale(scale);
    expected.multiply(step);
    step.setTranslation(-centre);
    expected.multiply(step);
    sheared.setScaleShear(scale, centre, shear);
    EXPECT_TRUE(matricesNear(sheared, expected, 1e-5f));
    EXPECT_TRUE(vectorsNear(sheared.transformPoint(centre), centre, 1e-5f));

    step.setShear(shear);
    EXPECT_TRUE(vectorsNear(step.transformPoint({1, 1, 1}), {1 + 1 - 0.5f, 1 - 2, 1}, 0));
}

TEST(Matrix4f, QuaternionRotationMatchesTheAxisRotations) {
    const float a = 0.7f;
    Matrix4f fromQuat, axis;
    fromQuat.setRotation(axisQuat('X', a));
    axis.setRotationX(a);
    EXPECT_TRUE(matricesNear(fromQuat, axis, 1e-6f));
    fromQuat.setRotation(axisQuat('Z', a));
    axis.setRotationZ(a);
    EXPECT_TRUE(matricesNear(fromQuat, axis, 1e-6f));
    fromQuat.setRotation(axisQuat('Y', a));
    axis.setRotationY(-a);  // setRotationY turns the other way
    EXPECT_TRUE(matricesNear(fromQuat, axis, 1e-6f));

    // The conjugate gives the transpose.
    Quatf q;
    // Order 3 just gives a rotation about all three axes; the conjugate is the inverse rotation,
    // whose matrix is the transpose.
    q.fromEuler({0.3f, -1.2f, 2.0f}, 3);
    Matrix4f r, rc;
    r.setRotation(q);
    rc.setRotation(q.conjugate());
    r.transpose();
    EXPECT_TRUE(matricesNear(r, rc, 1e-6f));
}

TEST(Matrix4f, TransformWithoutRotationOrScaleIsATranslation) {
    Matrix4f m, t;
    // An identity rotation and unit scale must add nothing, bit for bit.
    m.setTransform({1, 2, 3}, Quatf{}, {1, 1, 1});
    t.setTranslation(Vector3{1, 2, 3});
    EXPECT_TRUE(matricesNear(m, t, 0));
}

TEST(Matrix4f, EulerTransformUsesTheReversedOrder) {
    const Vector3 t{1, -2, 3}, s{2, 0.5f, 3}, angles{0.4f, -1.1f, 2.3f};
    for (RotationOrder n = 0; n < 6; ++n) {
        Quatf q;
        // Order n in an EulerAngles transform must equal the quaternion of order 5 - n exactly,
        // e.g. n = 0 matches fromEuler order 5, the product "ZYX".
        q.fromEuler(angles, 5 - n);
        Matrix4f euler, quat;
        euler.setTransform(t, EulerAngles{angles, n}, s);
        quat.setTransform(t, q, s);
        EXPECT_TRUE(matricesNear(euler, quat, 0)) << "order " << n;
    }
}

TEST(Matrix4f, InverseTransformsUndoTheTransforms) {
    // The scale has a -3, so each inverse must also undo a reflection.
    const Vector3 t{1, -2, 3}, s{2, 0.5f, -3}, angles{0.4f, -1.1f, 2.3f};
    Quatf q;
    q.fromEuler(angles, 4);
    for (RotationOrder n = 0; n < 6; ++n) {
        const EulerAngles e{angles, n};
        Matrix4f fwd, inv;
        fwd.setTransform(t, q, s);
        inv.setInverseTransform(t, q, s);
        EXPECT_TRUE(matricesNear(product(inv, fwd), identity(), 1e-5f)) << "quaternion";
        fwd.setTransform(t, e, s);
        inv.setInverseTransform(t, e, s);
        EXPECT_TRUE(matricesNear(product(inv, fwd), identity(), 1e-5f)) << "order " << n;
        fwd.setTransformZToY(t, q, s);
        inv.setInverseTransformZToY(t, q, s);
        EXPECT_TRUE(matricesNear(product(inv, fwd), identity(), 1e-5f)) << "Z to Y, quaternion";
        fwd.setTransformZToY(t, e, s);
        inv.setInverseTransformZToY(t, e, s);
        EXPECT_TRUE(matricesNear(product(inv, fwd), identity(), 1e-5f)) << "Z to Y, order " << n;
        // Only the Z-to-Y pair is also checked as fwd × inv.
        EXPECT_TRUE(matricesNear(product(fwd, inv), identity(), 1e-5f)) << "Z to Y, order " << n;
    }
}

TEST(Matrix4f, TransformZToYTurnsZIntoY) {
    Matrix4f m;
    // With identity rotation, unit scale and no translation only the axis change is left: z goes
    // to y and y goes to -z.
    m.setTransformZToY({0, 0, 0}, Quatf{}, {1, 1, 1});
    EXPECT_TRUE(vectorsNear(m.transformPoint({0, 0, 1}), {0, 1, 0}, 1e-7f));
    EXPECT_TRUE(vectorsNear(m.transformPoint({0, 1, 0}), {0, 0, -1}, 1e-7f));
    EXPECT_NE(m.transformPoint({0, 0, 1}).z, 0.0f);  // single-precision quarter turn
}

TEST(Matrix4f, InverseLookAtsUndoTheLookAts) {
    const struct {
        Vector3 eye, target, up;
        float roll;
    } cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 0},
        {{1, 2, 3}, {-4, 0.5f, 7}, {0.3f, 10, -1}, 0.6f},
        {{-3, 8, 1}, {2, 2, 2}, {0, 0, 10}, -2.5f},
    };
    for (const auto& c : cases) {
        Matrix4f look, inv;
        look.setLookAt(c.eye, c.target, c.roll, c.up);
        inv.setInverseLookAt(c.eye, c.target, c.roll, c.up);
        // Each pair must cancel from both sides, for the plain and the mirrored look-at alike.
        EXPECT_TRUE(matricesNear(product(inv, look), identity(), 1e-5f));
        EXPECT_TRUE(matricesNear(product(look, inv), identity(), 1e-5f));
        look.setLookAtMirrored(c.eye, c.target, c.roll, c.up);
        inv.setInverseLookAtMirrored(c.eye, c.target, c.roll, c.up);
        EXPECT_TRUE(matricesNear(product(inv, look), identity(), 1e-5f));
        EXPECT_TRUE(matricesNear(product(look, inv), identity(), 1e-5f));
    }
}

TEST(Matrix4f, MirroredLookAtNegatesTheFirstRowOnly) {
    const struct {
        Vector3 eye, target, up;
        float roll;
    } cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 0},
        {{1, 2, 3}, {-4, 0.5f, 7}, {0.3f, 10, -1}, 0.6f},
        {{-3, 8, 1}, {2, 2, 2}, {0, 0, 10}, -2.5f},
    };
    for (const auto& c : cases) {
        Matrix4f look, mirrored;
        look.setLookAt(c.eye, c.target, c.roll, c.up);
        mirrored.setLookAtMirrored(c.eye, c.target, c.roll, c.up);
        for (int i = 0; i < 16; ++i) {
            // Element i sits in row i % 4, so elements 0, 4, 8 and 12 form the first row; negating
            // it flips the view's x axis.
            const bool firstRow = i % 4 == 0;
            EXPECT_NEAR(mirrored.m[i], firstRow ? -look.m[i] : look.m[i], 1e-6f) << i;
        }
    }
}

TEST(Matrix4f, PerspectiveInfinite) {
    const struct {
        float fovy, aspect, zNear;
    } cases[] = {{kPi / 2, 1, 1}, {0.3f, 1.6f, 0.25f}, {2.5f, 0.5f, 7}};
    for (const auto& c : cases) {
        Matrix4f inf, finite;
        inf.setPerspectiveInfinite(c.fovy, c.aspect, c.zNear);
        finite.setPerspective(c.fovy, c.aspect, c.zNear, 1e30f);
        // As far grows, (far + near)/(near - far) tends to -1 and 2·far·near/(near - far) to
        // -2·near, which the infinite projection must hold exactly; m[0] and m[5] must match the
        // projection with far 1e30 to a relative 1e-5.
        EXPECT_EQ(inf.m[10], -1.0f);
        EXPECT_EQ(inf.m[11], -1.0f);
        EXPECT_EQ(inf.m[14], -2.0f * c.zNear);
        EXPECT_EQ(inf.m[15], 0.0f);
        EXPECT_NEAR(inf.m[0], finite.m[0], 1e-5f * finite.m[0]);
        EXPECT_NEAR(inf.m[5], finite.m[5], 1e-5f * finite.m[5]);
    }
}

TEST(Matrix4f, TransposeTwiceRestores) {
    const Matrix4f m = sample();
    Matrix4f t = m;
    t.transpose();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Transposing moves the element at row c, column r to row r, column c; a second
            // transpose restores every element exactly.
            EXPECT_EQ(t.m[c * 4 + r], m.m[r * 4 + c]);
        }
    }
    t.transpose();
    EXPECT_TRUE(matricesNear(t, m, 0));
}

TEST(Matrix4f, UnprojectInvertsTheProjection) {
    Matrix4f finite, inf;
    finite.setPerspective(0.9f, 1.5f, 0.1f, 100);
    inf.setPerspectiveInfinite(0.9f, 1.5f, 0.1f);
    for (const Matrix4f* p : {&finite, &inf}) {
        // The view axis unprojects to itself, exactly, at any depth.
        EXPECT_TRUE(vectorsNear(p->unproject({0, 0, -7}), {0, 0, -7}, 0));
        for (const Vector3 view : {Vector3{1, -2, -5}, Vector3{-0.3f, 0.2f, -0.5f}}) {
            // Project to normalised device coordinates, then back at the same depth.
            const float w = -view.z;
            // Clip x is m[0]·x + m[8]·z and w = -z because m[11] is -1; e.g. view (1, -2, -5) has
            // w = 5 and device x = m[0]/5, and unproject given that depth must return the view
            // point.
            const Vector3 ndc{(p->m[0] * view.x + p->m[8] * view.z) / w,
                              (p->m[5] * view.y + p->m[9] * view.z) / w, view.z};
            EXPECT_TRUE(vectorsNear(p->unproject(ndc), view, 1e-5f));
        }
        const Vector3 ray{0.4f, -0.6f, 123};
        // unprojectSpan is given positive distances, and the ray's z of 123 enters no expected
        // value: equal distances give a zero span, and 2 to 9 must equal the difference of the
        // points unprojected at depths -2 and -9.
        EXPECT_TRUE(vectorsNear(p->unprojectSpan(ray, 3, 3), {0, 0, 0}, 0));
        const Vector3 near = p->unproject({ray.x, ray.y, -2}),
                      far = p->unproject({ray.x, ray.y, -9});
        EXPECT_TRUE(vectorsNear(p->unprojectSpan(ray, 2, 9), far - near, 1e-5f));
    }
}
