// Grow: the strand field and the names' places drawn from rand() in a fixed
// order, the names' lengths and reveal, and the picture as a function of
// progress and splines, against a real GL context.
#include "font_effect_fixture.h"
#include "grow.h"

#include "gl_feedback.h"  // glfeedback::expectCorners: where the glyphs land
#include "random_unit.h"  // unitOf: randomFloat of a draw

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using norvane::mathbase::Vector3;
using vexmoor_test::FontEffectGL;

// City and Particles draw this many values before Grow is constructed.
constexpr int kEarlierDraws = 2500 + 3012;

// randomFloat() × scale + offset, in single precision.
float draw(float scale, float offset) {
    return vexmoor_test::unitOf(std::rand()) * scale + offset;
}

void expectSame(const Vector3& actual, const Vector3& expected, const char* what, int i) {
    ASSERT_EQ(actual.x, expected.x) << what << " of strand " << i;
    ASSERT_EQ(actual.y, expected.y) << what << " of strand " << i;
    ASSERT_EQ(actual.z, expected.z) << what << " of strand " << i;
}

TEST(GrowConstruction, DrawsStrandsThenNamesInAFixedOrder) {
    std::srand(1);  // the sequence of a program that never seeds
    for (int i = 0; i < kEarlierDraws; ++i) {
        std::rand();
    }
    Common common;
    const Grow grow(&common);
    const int next = std::rand();

    std::srand(1);
    for (int i = 0; i < kEarlierDraws; ++i) {
        std::rand();
    }
    ASSERT_EQ(grow.strands().size(), 10000u);
    for (int i = 0; i < 10000; ++i) {
        const Grow::Strand& s = grow.strands()[i];
        const float x = draw(300.0f, -150.0f);
        const float z = draw(300.0f, -150.0f);
        expectSame(s.position, Vector3{x, -20.0f, z}, "position", i);
        const float u1 = draw(1.0f, 0.0f);
        const float u2 = draw(1.0f, 0.0f);
        const float dz = 2.0f * u2 - 1.0f;
        const float r = std::sqrt(1.0f - dz * dz);
        const float phi = u1 * 6.2831855f;
        const float speed = draw(20.0f, 20.0f);
        expectSame(s.velocity, Vector3{r * std::cos(phi), r * std::sin(phi), dz} * speed,
                   "velocity", i);
        float a, b, c;
        do {
            a = draw(2.0f, -1.0f);
            b = draw(2.0f, -1.0f);
            c = draw(2.0f, -1.0f);
        } while (b * b + a * a + c * c > 1.0f);
        expectSame(s.curl, Vector3{a, b, c} * 0.05f, "curl", i);
    }
    for (int i = 0; i < Grow::kGreetings; ++i) {
        const Grow::Greeting& g = grow.greetings()[i];
        EXPECT_EQ(g.x, draw(180.0f, -90.0f)) << i;
        EXPECT_EQ(g.y, draw(-22.0f, 10.0f)) << i;
        EXPECT_EQ(g.z, draw(130.0f, -10.0f)) << i;
        EXPECT_EQ(g.angle, draw(0.1f, 0.0f)) << i;
    }
    EXPECT_EQ(std::rand(), next);  // and not one draw more
}

TEST(GrowConstruction, FourteenLowerCaseNamesOfTheirLengths) {
    Common common;
    const Grow grow(&common);
    const size_t lengths[] = {10, 8, 10, 7, 12, 8, 12, 9, 9, 8, 6, 9, 8, 16};
    for (int i = 0; i < 20; ++i) {
        const std::string& name = grow.greetings()[i].name;
        if (i >= Grow::kGreetings) {
            EXPECT_TRUE(name.empty()) << i;
            EXPECT_EQ(grow.greetings()[i].x, 0.0f) << i;
            continue;
        }
        EXPECT_EQ(name.size(), lengths[i]) << name;
        for (const char c : name) {
            EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << name;
        }
    }
}

TEST(GrowReveal, NamesSpellThemselvesOutByTheFirstQuarter) {
    struct Case {
        float progress;
        int length, shown;
    };
    const Case cases[] = {
        {0.0f, 16, 0},   {0.125f, 16, 8}, {0.125f, 7, 3}, {0.0625f, 10, 2},
        {0.25f, 16, 16}, {0.25f, 6, 6},   {0.9f, 12, 12}, {4.0f, 16, 0},  // 256 kept in 8 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grow::shownCharacters(c.progress, c.length), c.shown)
            << c.progress << " " << c.length;
    }
}

class GrowGL : public FontEffectGL {
protected:
    GrowGL() {
        writeFont();
        mGrow.mDisplay = mDisplay.get();
    }

    void splines(float camera1, float camera2, float camera3, float alpha) {
        mGrow.spline(0.0f, "camera1", camera1);
        mGrow.spline(0.0f, "camera2", camera2);
        mGrow.spline(0.0f, "camera3", camera3);
        mGrow.spline(0.0f, "alpha", alpha);
    }

    // What one update at `progress` emits, with the matrices it left.
    fontsheet::Feedback capture(float progress) {
        fontsheet::Feedback out;
        inFrame([&] {
            out = fontsheet::feedback([&] { mGrow.update(0.0f, 0.0f, progress); });
            glGetDoublev(GL_MODELVIEW_MATRIX, mModelView);
            glGetDoublev(GL_PROJECTION_MATRIX, mProjection);
            glGetIntegerv(GL_VIEWPORT, mViewport);
        });
        return out;
    }

    // The picture of one update at `progress` over a grey of `background`
    // (RGBA rows from the bottom).
    std::vector<unsigned char> picture(float progress, float background) {
        std::vector<unsigned char> pixels(320 * 240 * 4);
        inFrame([&] {
            glClearColor(background, background, background, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            mGrow.update(0.0f, 0.0f, progress);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        });
        return pixels;
    }

    Vector3 project(const Vector3& p) const {
        double x, y, z;
        gluProject(p.x, p.y, p.z, mModelView, mProjection, mViewport, &x, &y, &z);
        return Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    Common mCommon;
    Grow mGrow{&mCommon};
    double mModelView[16] = {};
    double mProjection[16] = {};
    GLint mViewport[4] = {};
};

TEST_F(GrowGL, CameraSplinesGiveTheEyeAsXFromCamera2YFromCamera3ZFromCamera1) {
    splines(100.0f, 0.0f, 0.0f, 1.0f);
    inFrame([&] { mGrow.update(0.0f, 0.0f, 0.0f); });
    EXPECT_NEAR(mDisplay->mView.m[14], -100.0f, 1e-3);  // the origin 100 ahead
    EXPECT_NEAR(mDisplay->mView.m[12], 0.0f, 1e-4);
    EXPECT_NEAR(mDisplay->mView.m[13], 0.0f, 1e-4);

    splines(100.0f, 30.0f, 40.0f, 1.0f);
    mGrow.spline(0.0f, "Camera1", 7.0f);  // letter case counts: ignored
    mGrow.spline(0.0f, "camera", 7.0f);
    inFrame([&] { mGrow.update(0.0f, 0.0f, 0.0f); });
    // The view takes the eye (30, 40, 100) to its origin.
    const float* m = mDisplay->mView.m;
    for (int row = 0; row < 3; ++row) {
        const float v = m[row] * 30.0f + m[4 + row] * 40.0f + m[8 + row] * 100.0f + m[12 + row];
        EXPECT_NEAR(v, 0.0f, 1e-3) << row;
    }
    EXPECT_NEAR(m[14], -std::sqrt(30.0f * 30.0f + 40.0f * 40.0f + 100.0f * 100.0f), 1e-3);
}

TEST_F(GrowGL, StrandsGrowWithProgressAndBendByTheirCurl) {
    // From 600 along z the whole field lies inside the view.
    splines(600.0f, 0.0f, 0.0f, 0.5f);
    for (const float p : {0.0f, 0.5f}) {
        const fontsheet::Feedback drawn = capture(p);
        ASSERT_EQ(drawn.lines.size(), 50000u) << p;
        if (p == 0.0f) {
            EXPECT_TRUE(drawn.polygons.empty());  // no name shows a character yet
        }
        for (int i = 0; i < 10000; ++i) {
            const Grow::Strand& s = mGrow.strands()[i];
            const Vector3 step = s.velocity * p * 0.2f;
            Vector3 prev = s.position, cur = s.position;
            for (int j = 0; j < 5; ++j) {
                const auto& line = drawn.lines[i * 5 + j];
                const Vector3 a = project(prev), b = project(cur);
                ASSERT_NEAR(line[0].x, a.x, 0.01) << "strand " << i << " segment " << j;
                ASSERT_NEAR(line[0].y, a.y, 0.01) << "strand " << i << " segment " << j;
                ASSERT_NEAR(line[1].x, b.x, 0.01) << "strand " << i << " segment " << j;
                ASSERT_NEAR(line[1].y, b.y, 0.01) << "strand " << i << " segment " << j;
                const float l = j / 15.0f;
                ASSERT_NEAR(line[0].color[0], 1.0f - l, 1e-3);
                ASSERT_NEAR(line[0].color[1], 1.0f - 0.9f * l, 1e-3);
                ASSERT_NEAR(line[0].color[2], 1.0f - l, 1e-3);
                ASSERT_NEAR(line[0].color[3], 0.5f, 1e-3);
                prev = cur;
                cur = cur + step + s.curl * ((j + 1) / 5.0f);
            }
        }
    }
}

TEST_F(GrowGL, NamesShowHalfAtAnEighthAndAllFromAQuarter) {
    splines(600.0f, 0.0f, 0.0f, 1.0f);
    for (const float p : {0.125f, 0.25f, 0.5f}) {
        size_t glyphs = 0;
        for (int i = 0; i < Grow::kGreetings; ++i) {
            const size_t length = mGrow.greetings()[i].name.size();
            glyphs += p < 0.25f ? static_cast<size_t>(p * length * 4) : length;
        }
        const fontsheet::Feedback drawn = capture(p);
        ASSERT_FALSE(drawn.polygons.empty());
        EXPECT_EQ(drawn.polygons.size() % glyphs, 0u) << p;
        EXPECT_LE(drawn.polygons.size() / glyphs, 2u) << p;  // a quad, or two triangles
        for (const auto& polygon : drawn.polygons) {
            EXPECT_EQ(polygon[0].color, (std::array<float, 4>{0, 0, 0, 1}));
        }
    }
}

// Each name stands where T x R puts it: turned about z by its own angle, then
// moved to its place, which drifts 50 units towards -z per unit of progress,
// in black at the opacity of the "alpha" spline.
// Its glyphs are cells of 16 x 16 sheet pixels drawn at scale 50 on the
// 320 x 240 window, advancing by 9 pixels (ink up to column 7) or 12.
TEST_F(GrowGL, NamesStandTurnedByTheirAngleAtTheirDriftingPlace) {
    splines(600.0f, 0.0f, 0.0f, 0.5f);
    const float p = 0.5f;
    const fontsheet::Feedback drawn = capture(p);
    size_t glyphs = 0;
    for (int i = 0; i < Grow::kGreetings; ++i) {
        glyphs += mGrow.greetings()[i].name.size();
    }
    ASSERT_EQ(drawn.polygons.size() % glyphs, 0u);
    const size_t per = drawn.polygons.size() / glyphs;  // a quad, or two triangles
    const float width = 16.0f * (2.0f / 320.0f) * 50.0f;
    const float height = 16.0f * (2.0f / 240.0f) * 50.0f;
    auto polygon = drawn.polygons.begin();
    for (int i = 0; i < Grow::kGreetings; ++i) {
        const Grow::Greeting& g = mGrow.greetings()[i];
        SCOPED_TRACE(g.name);
        const float c = std::cos(g.angle);
        const float s = std::sin(g.angle);
        const auto place = [&](float x, float y) {
            const Vector3 w = project({x * c - y * s + g.x, x * s + y * c + g.y, g.z - 50.0f * p});
            return std::array<float, 2>{w.x, w.y};
        };
        float pen = 0.0f;
        for (const char ch : g.name) {
            glfeedback::expectCorners({polygon, polygon + static_cast<long>(per)},
                                      {place(pen, 0.0f), place(pen + width, 0.0f),
                                       place(pen + width, -height), place(pen, -height)},
                                      0.05f);
            for (auto v = polygon; v != polygon + static_cast<long>(per); ++v) {
                EXPECT_EQ((*v)[0].color, (std::array<float, 4>{0, 0, 0, 0.5f}));
            }
            polygon += static_cast<long>(per);
            const int advance = ch > ' ' && ch < 127 ? 9 : 12;
            pen += 50.0f * (static_cast<float>(advance) * (2.0f / 320.0f));
        }
        if (HasFailure()) {
            return;
        }
    }
}

// After the names, the model matrix is the identity again (GL holds the
// view alone), the depth test is off and the line width 2.0.
TEST_F(GrowGL, LeavesModelIdentityDepthTestOffAndLineWidthTwo) {
    splines(150.0f, 20.0f, 30.0f, 1.0f);
    GLboolean depth = GL_TRUE;
    GLfloat width = 0.0f;
    GLfloat modelView[16] = {};
    inFrame([&] {
        glEnable(GL_DEPTH_TEST);
        mGrow.update(0.0f, 0.0f, 0.5f);
        depth = glIsEnabled(GL_DEPTH_TEST);
        glGetFloatv(GL_LINE_WIDTH, &width);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    });
    EXPECT_EQ(depth, GL_FALSE);
    EXPECT_EQ(width, 2.0f);
    norvane::mathbase::Matrix4f identity;
    identity.setIdentity();
    for (int e = 0; e < 16; ++e) {
        EXPECT_EQ(mDisplay->mModel.m[e], identity.m[e]) << e;
        EXPECT_FLOAT_EQ(modelView[e], mDisplay->mView.m[e]) << e;
    }
}

TEST_F(GrowGL, TheSameProgressGivesTheSamePicture) {
    splines(150.0f, 20.0f, 30.0f, 1.0f);
    const std::vector<unsigned char> first = picture(0.3f, 1.0f);
    const std::vector<unsigned char> other = picture(0.7f, 1.0f);
    EXPECT_EQ(picture(0.3f, 1.0f), first);
    EXPECT_NE(other, first);
    EXPECT_NE(std::count(first.begin(), first.end(), 255), static_cast<long>(first.size()));
}

// Strands and names are drawn blended: at opacity 0 a black picture stays
// black.
TEST_F(GrowGL, DrawsBlended) {
    splines(150.0f, 20.0f, 30.0f, 0.0f);
    const std::vector<unsigned char> pixels = picture(0.5f, 0.0f);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 4 != 3 && pixels[i] != 0) {
            FAIL() << "pixel " << i / 4 << " is not black";
        }
    }
}

}  // namespace
