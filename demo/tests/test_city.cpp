// City: its grid from the random sequence, its camera modes, its splines, and
// what it draws in a real GL context (read back through feedback and pixels).
#include "city.h"          // City, tested
#include "clear.h"         // Clear, the background the towers stand on
#include "effect_frame.h"  // EffectWindow, feedback segments, peekRand

#include <norvane/mb_matrix.h>  // the expected camera

#include <GL/gl.h>  // reading pixels and state back

#include <algorithm>  // count: the picture's black
#include <array>      // a segment's two ends
#include <cmath>      // cos, sin: GL's rotations
#include <cstdlib>    // rand, abs
#include <string>     // trace messages
#include <vector>     // segments and pictures

namespace {

using norvane::mathbase::Matrix4f;
using norvane::mathbase::Vector3;
using vexmoor_test::EffectWindow;
using vexmoor_test::Segment;

TEST(CityGrid, TakesItsHeightsFromTheNext2500RandomValues) {
    const std::vector<int> draws = vexmoor_test::peekRand(2501);
    Common common;
    City city(&common);
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 50; ++j) {
            const Vector3& c = city.cell(i, j);
            const float u = vexmoor_test::unitOf(draws[static_cast<std::size_t>(i * 50 + j)]);
            EXPECT_EQ(c.x, 2.0f * i);
            EXPECT_EQ(c.y, 15.0f * u);
            EXPECT_EQ(c.z, 2.0f * j);
        }
    }
    EXPECT_EQ(std::rand(), draws[2500]) << "exactly 2500 values drawn";
    EXPECT_EQ(city.mode(), 0);
}

TEST(CityMode, EveryTriggerAdvancesItAndBeginResetsIt) {
    Common common;
    City city(&common);
    // Any name advances the camera, whatever its case or value.
    const char* names[] = {"next", "", "color", "Next", "x", "next"};
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int n = 0; n < 6; ++n) {
        city.trigger(0.5f * n, names[n], "v");
        EXPECT_EQ(city.mode(), expected[n]) << "after firing " << n + 1;
    }
    city.begin();
    EXPECT_EQ(city.mode(), 0);
}

// The camera of mode 4 at local time 0: from (-80, 0, 0) towards the target.
void modeFourCamera(float height, Matrix4f& projection, Matrix4f& view) {
    projection.setPerspective(0.7853982f, 1.0f, 0.1f, 1000.0f);
    view.setLookAt({-80.0f, 0.0f, 0.0f}, {0.0f, height, 0.0f}, 0.0f, {0.0f, 1.0f, 0.0f});
}

// The thirteen segments of an unrotated wire cube, in drawing order.
std::vector<std::array<Vector3, 2>> cubeSegments(const Vector3& c) {
    const float sq[5][2] = {{c.x - 1, c.y - 1},
                            {c.x + 1, c.y - 1},
                            {c.x + 1, c.y + 1},
                            {c.x - 1, c.y + 1},
                            {c.x - 1, c.y - 1}};
    std::vector<std::array<Vector3, 2>> out;
    for (const float z : {c.z + 1, c.z - 1}) {
        for (int k = 0; k < 4; ++k) {
            out.push_back({{{sq[k][0], sq[k][1], z}, {sq[k + 1][0], sq[k + 1][1], z}}});
        }
    }
    for (const auto& p : sq) {
        out.push_back({{{p[0], p[1], c.z + 1}, {p[0], p[1], c.z - 1}}});
    }
    return out;
}

void expectAt(const vexmoor_test::FeedbackVertex& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// At local time 0 no cell rotates anything: the first two rows of cubes
// (all in view of mode 4's camera) lie exactly where the grid puts them,
// in the colours and opacities the "color" spline gives. Splines whose names
// differ only in letter case are ignored.
TEST(CityFrame, DrawsTheGridUnrotatedAtTimeZeroInTheSplinesColours) {
    Common common;
    City city(&common);
    EffectWindow window;
    city.mDisplay = &window.display();
    for (int n = 0; n < 4; ++n) {
        city.trigger(0.0f, "camera", "");
    }
    city.spline(0.0f, "color", 0.3f);
    city.spline(0.0f, "Color", 0.9f);
    city.spline(0.0f, "height", 2.0f);
    city.spline(0.0f, "HEIGHT", 7.0f);
    city.spline(0.0f, "colour", 0.8f);

    const std::vector<Segment> segments = window.segments([&] { city.update(0.0f, 0.1f, 0.0f); });

    Matrix4f projection, view;
    modeFourCamera(2.0f, projection, view);
    const int cubes = 52;  // rows 0 and 1; cube (1, 1) follows a rotating cell
    ASSERT_GE(segments.size(), static_cast<std::size_t>(cubes * 13));
    for (int n = 0; n < cubes; ++n) {
        const int i = n / 50;
        const int j = n % 50;
        const Vector3& cell = city.cell(i, j);
        const auto expected = cubeSegments({50.0f - cell.x, -cell.y, 50.0f - cell.z});
        const bool red = j == 0;
        for (int k = 0; k < 13; ++k) {
            SCOPED_TRACE("cube " + std::to_string(n) + ", segment " + std::to_string(k));
            const Segment& s = segments[static_cast<std::size_t>(n * 13 + k)];
            expectAt(s.from, EffectWindow::project(projection, view, expected[k][0]));
            expectAt(s.to, EffectWindow::project(projection, view, expected[k][1]));
            EXPECT_NEAR(s.from.r, red ? 0.5f : 0.2f, 1e-3f);
            EXPECT_NEAR(s.from.g, red ? 0.0f : 0.2f, 1e-3f);
            EXPECT_NEAR(s.from.a, red ? 0.6f : 0.3f, 1e-3f);
        }
    }
    GLboolean blend = GL_FALSE;
    window.frame([&] {
        city.update(0.0f, 0.1f, 0.0f);
        blend = glIsEnabled(GL_BLEND);
    });
    EXPECT_EQ(blend, GL_TRUE) << "City leaves blending on";
}

// GL's rotation by `degrees` about the x axis (axis 0) or the y axis (axis 1).
Matrix4f rotation(int axis, float degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    Matrix4f m;
    m.setIdentity();
    const int a = axis == 0 ? 1 : 2;  // the plane turned: y-z about x, z-x about y
    const int b = axis == 0 ? 2 : 0;
    m.m[a * 4 + a] = c;
    m.m[a * 4 + b] = s;
    m.m[b * 4 + a] = -s;
    m.m[b * 4 + b] = c;
    return m;
}

// Later in the entry, every cell turns itself and all the cells after it
// (nothing is undone within the frame) by a = t x (i AND j) / 100: a x 0.2
// degrees about x, then a x 0.02 about y. The frame ends with GL holding the
// camera's view times all 2500 cells' turns.
TEST(CityFrame, EachCellTwistsItselfAndEveryCellAfterIt) {
    Common common;
    City city(&common);
    EffectWindow window;
    city.mDisplay = &window.display();
    const float t = 3.0f;
    GLfloat modelView[16] = {};
    window.frame([&] {
        city.update(t, 0.1f, 0.0f);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    });

    Matrix4f twisted;
    twisted.setLookAt({0.0f, 80.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 50; ++j) {
            const float a = t * (static_cast<float>(i & j) / 100.0f);
            twisted.multiply(rotation(0, a * 0.2f));
            twisted.multiply(rotation(1, a * 0.02f));
        }
    }
    for (int e = 0; e < 16; ++e) {
        EXPECT_NEAR(modelView[e], twisted.m[e], 1e-4f) << "element " << e;
    }
}

// Each camera mode's eye and target at local time 2, with the "height"
// spline's target height; the projection is the shared 3D one.
TEST(CityFrame, EachCameraModeLooksFromItsEyeAtItsTarget) {
    struct Case {
        Vector3 eye, target;
    };
    const float t = 2.0f;
    const float h = 3.0f;
    const Case cases[] = {
        {{0.0f, 80.0f, 10.0f}, {0.0f, h, 0.0f}},
        {{t + 80.0f, 0.0f, 20.0f * t}, {0.0f, h, 0.0f}},
        {{0.0f, 30.0f * t, 80.0f}, {0.0f, h, t}},
        {{t + 80.0f, 4.0f * t, 4.0f * t}, {0.0f, h, 0.0f}},
        {{-10.0f * t - 80.0f, 0.0f, 0.0f}, {0.0f, h, 0.0f}},
    };
    Common common;
    City city(&common);
    EffectWindow window;
    city.mDisplay = &window.display();
    city.spline(0.0f, "height", h);
    Matrix4f projection;
    projection.setPerspective(0.7853982f, 1.0f, 0.1f, 1000.0f);
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ASSERT_EQ(city.mode(), mode);
        GLfloat loaded[16] = {};
        window.frame([&] {
            city.update(t, 0.1f, 0.0f);
            glGetFloatv(GL_PROJECTION_MATRIX, loaded);
        });
        Matrix4f view;
        view.setLookAt(cases[mode].eye, cases[mode].target, 0.0f, {0.0f, 1.0f, 0.0f});
        for (int e = 0; e < 16; ++e) {
            EXPECT_EQ(window.display().mView.m[e], view.m[e]) << "view element " << e;
            EXPECT_EQ(loaded[e], projection.m[e]) << "projection element " << e;
        }
        city.trigger(t, "next", "");
    }
}

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (std::size_t p = 0; p < a.size(); p += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(a[p + c] - b[p + c]) > 8) {
                ++n;
                break;
            }
        }
    }
    return n;
}

// The towers are drawn blended: with opacity 0 the picture stays as it was.
TEST(CityFrame, DrawsBlended) {
    Common common;
    City city(&common);
    EffectWindow window;
    city.mDisplay = &window.display();
    city.spline(0.0f, "color", 0.0f);
    std::vector<unsigned char> pixels;
    window.frame([&] {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        city.update(1.0f, 0.0f, 0.0f);
        pixels = EffectWindow::picture();
    });
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
}

// Drawn over the background, the towers show; later in the entry the twist
// moves them.
TEST(CityFrame, PaintsTheTowersOverTheBackgroundAndTwistsThemAsTimeRuns) {
    Common common;
    City city(&common);
    Clear clear;
    EffectWindow window;
    city.mDisplay = &window.display();
    clear.mDisplay = &window.display();
    city.spline(0.0f, "color", 1.0f);
    city.spline(0.0f, "height", 0.0f);

    std::vector<unsigned char> background, atStart, later;
    window.frame([&] {
        clear.update(0.0f, 0.0f, 0.0f);
        background = EffectWindow::picture();
    });
    window.frame([&] {
        clear.update(0.0f, 0.0f, 0.0f);
        city.update(0.0f, 0.0f, 0.0f);
        atStart = EffectWindow::picture();
    });
    window.frame([&] {
        clear.update(0.0f, 0.0f, 0.0f);
        city.update(5.0f, 0.0f, 0.0f);
        later = EffectWindow::picture();
    });
    const int total = EffectWindow::kWidth * EffectWindow::kHeight;
    EXPECT_GT(differingPixels(background, atStart), total / 20);
    EXPECT_GT(differingPixels(atStart, later), total / 20);
}

}  // namespace
