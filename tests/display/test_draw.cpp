// The immediate-mode drawing helpers, watched through OpenGL's feedback mode
// on a real context, one filled rectangle read back as pixels, and the video
// modes of the X server's screen.
#include "display_fixture.h"

#include "norvane/mb_vector3.h"  // Vector3: drawBox's arguments and the vertices read back

#include <GL/glew.h>
#include <GLFW/glfw3.h>  // glfwGetVideoMode: the screen's current size, to find in the list
#include "gl_feedback.h"  // glfeedback::feedback: what a drawing call emits

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

using namespace displaytest;
using norvane::mathbase::Vector3;

namespace norvane {
namespace mathbase {
// Lets failures print vertices.
void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace mathbase
}  // namespace norvane

namespace {

// Feedback gives window coordinates after clipping: the projection keeps the
// whole test space (-4 .. 4 on every axis) inside the clip volume, and shears
// z into x and y so that no face of a box is seen edge-on (a zero-area
// triangle could be dropped).
constexpr float kShearX = 0.25f;
constexpr float kShearY = 0.125f;

bool near(const Vector3& a, const Vector3& b) {
    const float eps = 1e-4f;
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// What feedback reported: the line segments and the filled triangles, in
// order. (Mesa never reports GL_LINE_RESET_TOKEN: a loop shows as a chain of
// segments that closes on itself.)
struct Feedback {
    struct Segment {
        Vector3 from;
        Vector3 to;
    };
    std::vector<Segment> segments;
    std::vector<std::vector<Vector3>> triangles;
    int other = 0;  // any other token: points, bitmaps, pixels

    bool empty() const { return segments.empty() && triangles.empty() && other == 0; }
};

class Draw : public testing::Test {
protected:
    void SetUp() override {
        openQuietly(mDisplay);
        // z is sheared into x and y: x' = (x + kShearX z) / 4, y' = (y +
        // kShearY z) / 4, z' = z / 4 (column-major).
        const GLfloat projection[16] = {
            0.25f, 0, 0, 0, 0, 0.25f, 0, 0, kShearX * 0.25f, kShearY * 0.25f, 0.25f, 0, 0, 0, 0, 1};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, 8, 8);  // window x = x' × 4 + 4, likewise y
        glDepthRange(0.0, 1.0);  // window z = (z' + 1) / 2
        glDisable(GL_CULL_FACE);
    }

    // Back from window to model coordinates.
    static Vector3 unproject(const glfeedback::Vertex& w) {
        const float z = (w.z * 2.0f - 1.0f) * 4.0f;
        return Vector3{w.x - 4.0f - kShearX * z, w.y - 4.0f - kShearY * z, z};
    }

    // Runs draw in feedback mode and takes what the GL reported back to model
    // coordinates.
    Feedback capture(const std::function<void()>& draw) {
        const glfeedback::Feedback drawn = glfeedback::feedback(draw);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "unbalanced glBegin/glEnd";
        Feedback out;
        for (const auto& line : drawn.lines) {
            out.segments.push_back(Feedback::Segment{unproject(line[0]), unproject(line[1])});
        }
        for (const auto& polygon : drawn.polygons) {
            // Quads and fans reach feedback as triangles; fan a larger
            // polygon should a driver report one.
            for (std::size_t k = 2; k < polygon.size(); ++k) {
                out.triangles.push_back(
                    {unproject(polygon[0]), unproject(polygon[k - 1]), unproject(polygon[k])});
            }
        }
        out.other = drawn.other;
        return out;
    }

    TempWorkDir mDir;
    DisplayGL mDisplay{smallWindow()};
};

// The vector area of a flat polygon: its normal (by the winding of its
// corners) times its area. Corners in a crossing order (a bow tie) give less.
Vector3 area(const std::vector<Vector3>& corners) {
    Vector3 sum;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        sum = sum + cross(corners[k], corners[(k + 1) % corners.size()]);
    }
    return Vector3{0.5f * sum.x, 0.5f * sum.y, 0.5f * sum.z};
}

bool contains(const std::vector<Vector3>& set, const Vector3& v) {
    return std::any_of(set.begin(), set.end(), [&](const Vector3& s) { return near(s, v); });
}

// Checks line loops: each loop's vertices in order, each loop closed.
void expectLoops(const Feedback& got, const std::vector<std::vector<Vector3>>& loops) {
    EXPECT_TRUE(got.triangles.empty());
    std::size_t at = 0;
    for (const std::vector<Vector3>& loop : loops) {
        for (std::size_t k = 0; k < loop.size(); ++k, ++at) {
            ASSERT_LT(at, got.segments.size()) << "too few segments";
            EXPECT_PRED2(near, got.segments[at].from, loop[k]) << "segment " << at;
            EXPECT_PRED2(near, got.segments[at].to, loop[(k + 1) % loop.size()])
                << "segment " << at;
        }
    }
    EXPECT_EQ(got.segments.size(), at);
}

// Checks filled polygons, in order: a polygon of n corners arrives as n - 2
// triangles over exactly its corners that cover its area with its winding
// (how a driver splits it is its own).
void expectPolygons(const Feedback& got, const std::vector<std::vector<Vector3>>& polygons) {
    EXPECT_TRUE(got.segments.empty());
    std::size_t at = 0;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const std::vector<Vector3>& corners = polygons[p];
        std::vector<Vector3> used;
        Vector3 covered;
        for (std::size_t k = 2; k < corners.size(); ++k, ++at) {
            ASSERT_LT(at, got.triangles.size()) << "too few triangles";
            for (const Vector3& v : got.triangles[at]) {
                EXPECT_TRUE(contains(corners, v)) << "polygon " << p << " has a stray corner";
                used.push_back(v);
            }
            covered = covered + area(got.triangles[at]);
        }
        for (const Vector3& c : corners) {
            EXPECT_TRUE(contains(used, c)) << "polygon " << p << " misses a corner";
        }
        EXPECT_PRED2(near, covered, area(corners)) << "polygon " << p << " area or winding";
    }
    EXPECT_EQ(got.triangles.size(), at);
}

std::vector<Vector3> rect(float x1, float y1, float x2, float y2) {
    return {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
}

// count points on a circle, the angle summed in single precision.
std::vector<Vector3> circle(float cx, float cy, float r, int count) {
    std::vector<Vector3> out;
    float a = 0.0f;
    for (int i = 0; i < count; ++i, a += 0.19634955f) {
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    return out;
}

TEST_F(Draw, SetColorSetsTheCurrentColour) {
    mDisplay.setColor(0.25f, 0.5f, 0.75f, 0.125f);
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], 0.25f);
    EXPECT_FLOAT_EQ(c[1], 0.5f);
    EXPECT_FLOAT_EQ(c[2], 0.75f);
    EXPECT_FLOAT_EQ(c[3], 0.125f);
}

TEST_F(Draw, LineIsOneSegment) {
    const Feedback got = capture([&] { mDisplay.drawLine(-1, 0.5f, 2, -1.5f); });
    ASSERT_EQ(got.segments.size(), 1u);
    EXPECT_PRED2(near, got.segments[0].from, (Vector3{-1, 0.5f, 0}));
    EXPECT_PRED2(near, got.segments[0].to, (Vector3{2, -1.5f, 0}));
    EXPECT_TRUE(got.triangles.empty());
}

TEST_F(Draw, RectOutlineFillAndOtherModes) {
    expectLoops(capture([&] { mDisplay.drawRect(-1, -2, 3, 1, 1); }), {rect(-1, -2, 3, 1)});
    expectPolygons(capture([&] { mDisplay.drawRect(-1, -2, 3, 1, 0); }), {rect(-1, -2, 3, 1)});
    for (const int mode : {-1, 2, 7}) {
        EXPECT_TRUE(capture([&] { mDisplay.drawRect(-1, -2, 3, 1, mode); }).empty()) << mode;
    }
}

TEST_F(Draw, FrameOutlineIsTwoLoopsOuterFirst) {
    expectLoops(capture([&] { mDisplay.drawFrame(-2, -1, 2, 3, 0.5f, 0.25f, 1); }),
                {rect(-2.5f, -1.25f, 2.5f, 3.25f), rect(-1.5f, -0.75f, 1.5f, 2.75f)});
}

TEST_F(Draw, FilledFrameIsFourCornersThenFourSides) {
    const float x1 = -2, y1 = -1, x2 = 2, y2 = 3, bx = 0.5f, by = 0.25f;
    expectPolygons(capture([&] { mDisplay.drawFrame(x1, y1, x2, y2, bx, by, 0); }),
                   {
                       rect(x1 - bx, y1 - by, x1 + bx, y1 + by),
                       rect(x2 - bx, y1 - by, x2 + bx, y1 + by),
                       rect(x1 - bx, y2 - by, x1 + bx, y2 + by),
                       rect(x2 - bx, y2 - by, x2 + bx, y2 + by),
                       rect(x1 + bx, y1 - by, x2 - bx, y1 + by),
                       rect(x1 + bx, y2 - by, x2 - bx, y2 + by),
                       rect(x1 - bx, y1 + by, x1 + bx, y2 - by),
                       rect(x2 - bx, y1 + by, x2 + bx, y2 - by),
                   });
}

TEST_F(Draw, FrameWithAnotherModeDrawsNothing) {
    for (const int mode : {-1, 2}) {
        EXPECT_TRUE(capture([&] { mDisplay.drawFrame(-2, -1, 2, 3, 0.5f, 0.25f, mode); }).empty())
            << mode;
    }
}

TEST_F(Draw, CircleOutlineHas32PointsAndTheFan34) {
    expectLoops(capture([&] { mDisplay.drawCircle(0.5f, -0.25f, 2, 1); }),
                {circle(0.5f, -0.25f, 2, 32)});

    // The fan: the centre, then 33 points, the last closing it.
    const std::vector<Vector3> rim = circle(0.5f, -0.25f, 2, 33);
    std::vector<std::vector<Vector3>> fan;
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        fan.push_back({{0.5f, -0.25f, 0}, rim[i], rim[i + 1]});
    }
    const Feedback got = capture([&] { mDisplay.drawCircle(0.5f, -0.25f, 2, 0); });
    expectPolygons(got, fan);
    EXPECT_EQ(got.triangles.size(), 34u - 2u);
}

TEST_F(Draw, CircleWithoutPositiveRadiusOrWithAnotherModeDrawsNothing) {
    struct Case {
        float r;
        int mode;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{-1, 0}, Case{-1, 1}, Case{1, 2}}) {
        EXPECT_TRUE(capture([&] { mDisplay.drawCircle(0, 0, c.r, c.mode); }).empty())
            << "r " << c.r << " mode " << c.mode;
    }
}

TEST_F(Draw, RingOutlineIsInnerThenOuterCircle) {
    expectLoops(capture([&] { mDisplay.drawRing(1, 0.5f, 2, 0.5f, 1); }),
                {circle(1, 0.5f, 1.5f, 32), circle(1, 0.5f, 2.5f, 32)});
}

TEST_F(Draw, RingOutlineNoWiderThanItsRadiusIsOnlyTheOuterCircle) {
    for (const float w : {1.0f, 1.5f}) {
        expectLoops(capture([&] { mDisplay.drawRing(0, 0, 1, w, 1); }), {circle(0, 0, 1 + w, 32)});
    }
}

TEST_F(Draw, FilledRingIsAStripOf33Pairs) {
    const std::vector<Vector3> inner = circle(0, 0.5f, 1.5f, 33);
    const std::vector<Vector3> outer = circle(0, 0.5f, 2.5f, 33);
    std::vector<std::vector<Vector3>> quads;
    for (std::size_t i = 0; i + 1 < inner.size(); ++i) {
        quads.push_back({inner[i], outer[i], outer[i + 1], inner[i + 1]});
    }
    expectPolygons(capture([&] { mDisplay.drawRing(0, 0.5f, 2, 0.5f, 0); }), quads);
    EXPECT_TRUE(capture([&] { mDisplay.drawRing(0, 0.5f, 2, 0.5f, 3); }).empty());
}

TEST_F(Draw, BoxIsSixQuadsTopFirst) {
    const Feedback got = capture([&] { mDisplay.drawBox(Vector3{0, 0, 0}, Vector3{1, 2, 3}); });
    const std::vector<std::vector<Vector3>> faces = {
        {{1, 2, -3}, {-1, 2, -3}, {-1, 2, 3}, {1, 2, 3}},      // top
        {{1, -2, 3}, {-1, -2, 3}, {-1, -2, -3}, {1, -2, -3}},  // bottom
        {{1, 2, 3}, {-1, 2, 3}, {-1, -2, 3}, {1, -2, 3}},      // front
        {{1, -2, -3}, {-1, -2, -3}, {-1, 2, -3}, {1, 2, -3}},  // back
        {{-1, 2, 3}, {-1, 2, -3}, {-1, -2, -3}, {-1, -2, 3}},  // left
        {{1, 2, -3}, {1, 2, 3}, {1, -2, 3}, {1, -2, -3}},      // right
    };
    expectPolygons(got, faces);
    EXPECT_EQ(got.triangles.size(), 24u / 4u * 2u);  // 24 vertices
}

TEST_F(Draw, BoxAroundAnotherCentre) {
    const Feedback got = capture([&] {
        mDisplay.drawBox(Vector3{1, -1, 0.5f}, Vector3{0.5f, 0.25f, 2});
    });
    ASSERT_EQ(got.triangles.size(), 12u);
    // The top face's corners, from the centre's y + the half size.
    expectPolygons(Feedback{{}, {got.triangles[0], got.triangles[1]}, 0}, {{{1.5f, -0.75f, -1.5f},
                                                                            {0.5f, -0.75f, -1.5f},
                                                                            {0.5f, -0.75f, 2.5f},
                                                                            {1.5f, -0.75f, 2.5f}}});
}

TEST_F(Draw, FilledRectCoversItsPixelsInTheCurrentColour) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, 200, 100);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mDisplay.setColor(0, 1, 0, 1);
    mDisplay.drawRect(-0.5f, -0.5f, 0.5f, 0.5f, 0);
    glFinish();
    std::vector<unsigned char> pixels(200 * 100 * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    auto at = [&](int x, int y) {
        const unsigned char* p = &pixels[(y * 200 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Pixels 50 .. 150 across, 25 .. 75 up.
    const std::vector<int> green = {0, 255, 0};
    const std::vector<int> black = {0, 0, 0};
    EXPECT_EQ(at(100, 50), green);
    EXPECT_EQ(at(51, 26), green);
    EXPECT_EQ(at(148, 73), green);
    EXPECT_EQ(at(47, 50), black);
    EXPECT_EQ(at(152, 50), black);
    EXPECT_EQ(at(100, 23), black);
    EXPECT_EQ(at(100, 77), black);
}

class VideoModes : public testing::Test {
protected:
    TempWorkDir mDir;
};

TEST_F(VideoModes, ListTheScreenSizeAndReplaceWhatTheVectorHeld) {
    DisplayGL display(smallWindow());  // GLFW initialised, no window
    const GLFWvidmode* current = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(current, nullptr);

    WindowMode stale;
    stale.title = "stale";
    stale.bits = 16;
    stale.fullscreen = true;
    stale.resizable = true;
    std::vector<WindowMode> modes(1025, stale);  // more than can ever be reported
    display.getVideoModes(modes);
    ASSERT_FALSE(modes.empty());
    EXPECT_LE(modes.size(), 1024u);
    bool found = false;
    for (const WindowMode& m : modes) {
        EXPECT_EQ(m.title, "");
        EXPECT_EQ(m.bits, 32);
        EXPECT_FALSE(m.fullscreen);
        EXPECT_FALSE(m.resizable);
        EXPECT_GT(m.width, 0);
        EXPECT_GT(m.height, 0);
        found = found || (m.width == current->width && m.height == current->height);
    }
    EXPECT_TRUE(found) << "no mode of " << current->width << "x" << current->height;

    // An empty vector grows to the same list.
    std::vector<WindowMode> fresh;
    display.getVideoModes(fresh);
    ASSERT_EQ(fresh.size(), modes.size());
    for (std::size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(fresh[i].width, modes[i].width);
        EXPECT_EQ(fresh[i].height, modes[i].height);
    }
}

}  // namespace
