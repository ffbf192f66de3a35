// Particles: start positions from the random sequence, the attractors, the
// pull of one attractor (its edge cases included), and one simulation step
// and twenty bolts per frame in a real GL context, read back through feedback.
#include "effect_frame.h"  // EffectWindow, feedback segments, peekRand
#include "particles.h"     // Particles, tested

#include <norvane/mb_matrix.h>  // the expected camera

#include <algorithm>  // count: the picture's black
#include <cmath>      // isfinite, sin, cos, fabs
#include <cstdlib>    // rand
#include <memory>     // unique_ptr: the effect off the stack
#include <string>     // trace messages
#include <vector>     // draws, segments and saved particles

namespace {

using norvane::mathbase::Matrix4f;
using norvane::mathbase::Vector3;
using vexmoor_test::EffectWindow;
using vexmoor_test::Segment;

float signedOf(int r) {
    const float u = vexmoor_test::unitOf(r);
    return ((u + u) - 1.0f);
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void expectVector(const Vector3& actual, const Vector3& expected, float tolerance = 0.0f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Large: kept off the stack.
std::unique_ptr<Particles> makeParticles() {
    static Common common;
    return std::make_unique<Particles>(&common);
}

TEST(ParticlesStart, TakesPositionsAndSpareVectorsFromTheNext3012RandomValues) {
    const std::vector<int> draws = vexmoor_test::peekRand(3013);
    const auto particles = makeParticles();
    std::size_t next = 0;
    for (int i = 0; i < Particles::kParticles; ++i) {
        const Particles::Particle& p = particles->particle(i);
        const float x = signedOf(draws[next++]) * 20.0f;
        const float y = signedOf(draws[next++]) * 20.0f;
        const float z = signedOf(draws[next++]) * 20.0f;
        expectVector(p.position, {x, y, z});
        expectVector(p.velocity, {0.0f, 0.0f, 0.0f});
    }
    for (int k = 0; k < 2; ++k) {
        const Particles::Attractor& a = particles->attractor(k);
        const float u0 = vexmoor_test::unitOf(draws[next++]);
        const float u1 = vexmoor_test::unitOf(draws[next++]);
        const float u2 = vexmoor_test::unitOf(draws[next++]);
        expectVector(a.spare0, {u0, u1, u2});
        const float s0 = signedOf(draws[next++]);
        const float s1 = signedOf(draws[next++]);
        const float s2 = signedOf(draws[next++]);
        expectVector(a.spare1, {s0, s1, s2});
        expectVector(a.position, {0.0f, 0.0f, 0.0f});
    }
    EXPECT_EQ(std::rand(), draws[3012]) << "exactly 3012 values drawn";
}

TEST(ParticlesAttractors, CircleOnTheirEllipsesNotQuiteOpposite) {
    // Speed 0: the angles are 0 and 3.14 (not pi).
    expectVector(Particles::attractorPosition(0, 7.0f, 0.0f), {0.0f, 5.0f, 0.0f});
    expectVector(Particles::attractorPosition(1, 7.0f, 0.0f), {0.023888f, -4.999994f, 0.0f}, 1e-6f);
    // Speed 1 at local time 2: angle 1.
    expectVector(
        Particles::attractorPosition(0, 2.0f, 1.0f),
        {static_cast<float>(std::sin(1.0) * 15.0), static_cast<float>(std::cos(1.0) * 5.0), 0.0f});
}

// The change of velocity that one attractor causes: 0.35 / L towards it
// within distance 1 (1 included), 3.5 / L^2 beyond.
TEST(ParticlesPull, IsLinearWithinDistanceOneAndInverseSquareBeyond) {
    struct Case {
        Vector3 position, attractor, change;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0.35f, 0, 0}},        // distance exactly 1: not scaled
        {{2, 3, 4}, {2, 2, 4}, {0, -0.35f, 0}},       // distance 1 along -y
        {{0, 0, 0}, {0.5f, 0, 0}, {0.7f, 0, 0}},      // within: 0.35 / 0.5
        {{0, 0, 0}, {0, 0, -2}, {0, 0, -0.875f}},     // beyond: 3.5 / 4
        {{1, 1, 0}, {4, 5, 0}, {0.084f, 0.112f, 0}},  // distance 5: 3.5 / 25 along (0.6, 0.8)
    };
    for (const Case& c : cases) {
        Vector3 velocity{1.0f, -2.0f, 0.5f};
        Particles::pull(velocity, c.position, c.attractor);
        expectVector(velocity, Vector3{1.0f, -2.0f, 0.5f} + c.change, 1e-6f);
    }
}

// A particle exactly on an attractor has no direction to it: that pull is
// left out, and nothing becomes infinite or NaN. So too when the distance is
// so small that its square underflows to zero.
TEST(ParticlesPull, LeavesOutAnAttractorThatTheParticleSitsOn) {
    const Vector3 on[][2] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{0, 0, 0}, {1e-30f, 0, 0}},
    };
    for (const auto& c : on) {
        Vector3 velocity{0.5f, -1.0f, 2.0f};
        Particles::pull(velocity, c[0], c[1]);
        expectVector(velocity, {0.5f, -1.0f, 2.0f});
    }
}

// Runs update with the splines every frame of the entry would deliver.
void updateAt(Particles& particles, float t) {
    particles.spline(t, "speed", 0.0f);
    particles.spline(t, "alpha", 0.25f);
    particles.spline(t, "laser", 0.75f);
    particles.spline(t, "Alpha", 0.5f);  // letter case counts: ignored
    particles.update(t, 0.02f, 0.0f);
}

// The frame's segments of the particles (opacity 0.25) and of the bolts (0.75).
void split(const std::vector<Segment>& all, std::vector<Segment>& lines,
           std::vector<Segment>& bolts) {
    for (const Segment& s : all) {
        if (std::fabs(s.from.a - 0.25f) < 1e-3f) {
            lines.push_back(s);
        } else {
            ASSERT_NEAR(s.from.a, 0.75f, 1e-3f);
            bolts.push_back(s);
        }
    }
}

// One simulation step per update: the first moves nobody (all at rest) but
// sets them going; the second moves each by 0.35 of that velocity. Each
// frame draws 20 bolts of 11 points from attractor 0 to attractor 1 and
// 500 random values, the first of each bolt choosing its colour.
TEST(ParticlesFrame, StepsOncePerUpdateAndDrawsTwentyBolts) {
    const auto particles = makeParticles();
    std::vector<Particles::Particle> start(Particles::kParticles);
    for (int i = 0; i < Particles::kParticles; ++i) {
        start[static_cast<std::size_t>(i)] = particles->particle(i);
    }
    EffectWindow window;
    particles->mDisplay = &window.display();

    const std::vector<int> draws = vexmoor_test::peekRand(501);
    const std::vector<Segment> all = window.segments([&] { updateAt(*particles, 1.0f); });
    EXPECT_EQ(std::rand(), draws[500]) << "exactly 500 values drawn in a frame";

    std::vector<Segment> lines, bolts;
    split(all, lines, bolts);
    // White lines of zero length: each particle was at rest before the pull.
    EXPECT_FALSE(lines.empty());
    for (const Segment& s : lines) {
        EXPECT_EQ(s.from.x, s.to.x);
        EXPECT_EQ(s.from.y, s.to.y);
        EXPECT_EQ(s.from.r, 1.0f);
        EXPECT_EQ(s.from.g, 1.0f);
        EXPECT_EQ(s.from.b, 1.0f);
    }
    // At rest, each felt attractor 0 and then attractor 1 from where it
    // stood, and then lost 1 % of the velocity.
    const Vector3 a0 = Particles::attractorPosition(0, 1.0f, 0.0f);
    const Vector3 a1 = Particles::attractorPosition(1, 1.0f, 0.0f);
    for (int i = 0; i < Particles::kParticles; ++i) {
        const Particles::Particle& p = particles->particle(i);
        const Vector3& at = start[static_cast<std::size_t>(i)].position;
        expectVector(p.position, at);
        EXPECT_TRUE(p.velocity.x != 0.0f || p.velocity.y != 0.0f || p.velocity.z != 0.0f);
        Vector3 pulled;
        Particles::pull(pulled, at, a0);
        Particles::pull(pulled, at, a1);
        expectVector(p.velocity, pulled * 0.99f);
    }

    Matrix4f projection, view;
    projection.setPerspective(0.7853982f, 1.0f, 0.1f, 1000.0f);
    view.setLookAt({0, 0, -50}, {0, 0, 0}, 0.0f, {0, 1, 0});
    const Vector3 from = EffectWindow::project(projection, view, {0.0f, 5.0f, 0.0f});
    const Vector3 to = EffectWindow::project(projection, view, {0.023888f, -4.999994f, 0.0f});
    const float colours[5][3] = {{0.95f, 0.98f, 1.0f},
                                 {1.0f, 1.0f, 1.0f},
                                 {1.0f, 1.0f, 0.95f},
                                 {1.0f, 0.99f, 0.99f},
                                 {0.8f, 0.8f, 1.0f}};
    ASSERT_EQ(bolts.size(), 20u * 10u);  // 11 points each: 10 segments
    for (int b = 0; b < 20; ++b) {
        SCOPED_TRACE("bolt " + std::to_string(b));
        const Segment* s = &bolts[static_cast<std::size_t>(b * 10)];
        EXPECT_NEAR(s[0].from.x, from.x, 0.01f);
        EXPECT_NEAR(s[0].from.y, from.y, 0.01f);
        EXPECT_NEAR(s[9].to.x, to.x, 0.01f);
        EXPECT_NEAR(s[9].to.y, to.y, 0.01f);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(s[k].to.x, s[k + 1].from.x);  // one strip
            EXPECT_EQ(s[k].to.y, s[k + 1].from.y);
        }
        // Points 1 to 8 moved by u - 0.5 on x, y and z in turn; point 9 not.
        const Vector3 step = (a1 - a0) * 0.1f;
        Vector3 along = a0;
        for (int k = 0; k < 10; ++k) {
            Vector3 v = along;
            if (k >= 1 && k <= 8) {
                const std::size_t first = static_cast<std::size_t>(b * 25 + 1 + (k - 1) * 3);
                v.x += vexmoor_test::unitOf(draws[first]) - 0.5f;
                v.y += vexmoor_test::unitOf(draws[first + 1]) - 0.5f;
                v.z += vexmoor_test::unitOf(draws[first + 2]) - 0.5f;
            }
            const Vector3 at = EffectWindow::project(projection, view, v);
            EXPECT_NEAR(s[k].from.x, at.x, 0.01f) << "point " << k;
            EXPECT_NEAR(s[k].from.y, at.y, 0.01f) << "point " << k;
            along = along + step;
        }
        const float* c = colours[draws[static_cast<std::size_t>(b * 25)] % 5];
        EXPECT_NEAR(s[0].from.r, c[0], 1e-3f);
        EXPECT_NEAR(s[0].from.g, c[1], 1e-3f);
        EXPECT_NEAR(s[0].from.b, c[2], 1e-3f);
    }

    std::vector<Particles::Particle> first(Particles::kParticles);
    for (int i = 0; i < Particles::kParticles; ++i) {
        first[static_cast<std::size_t>(i)] = particles->particle(i);
    }
    window.frame([&] { updateAt(*particles, 1.02f); });
    for (int i = 0; i < Particles::kParticles; ++i) {
        const Particles::Particle& was = first[static_cast<std::size_t>(i)];
        expectVector(particles->particle(i).position, was.position + was.velocity * 0.35f);
    }
    GLboolean blend = GL_TRUE, depth = GL_TRUE;
    GLfloat width = 0.0f;
    window.frame([&] {
        updateAt(*particles, 1.04f);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        glGetFloatv(GL_LINE_WIDTH, &width);
    });
    EXPECT_EQ(blend, GL_FALSE);
    EXPECT_EQ(depth, GL_FALSE);
    EXPECT_EQ(width, 2.5f);
}

// Lines and bolts are drawn blended: with both opacities 0 the picture stays
// as it was, though the particles move and the bolts flicker.
TEST(ParticlesFrame, DrawsBlended) {
    const auto particles = makeParticles();
    EffectWindow window;
    particles->mDisplay = &window.display();
    particles->spline(0.0f, "speed", 1.0f);
    particles->spline(0.0f, "alpha", 0.0f);
    particles->spline(0.0f, "laser", 0.0f);
    std::vector<unsigned char> pixels;
    for (const float t : {0.0f, 0.5f, 1.0f}) {
        window.frame([&] {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            particles->update(t, 0.02f, 0.0f);
            pixels = EffectWindow::picture();
        });
    }
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
}

// A particle at rest exactly on attractor 0 feels only attractor 1 and stays
// finite, as does everything else.
TEST(ParticlesFrame, AParticleOnAnAttractorStaysFinite) {
    const auto particles = makeParticles();
    EffectWindow window;
    particles->mDisplay = &window.display();
    const Vector3 a0 = Particles::attractorPosition(0, 0.0f, 0.0f);
    const Vector3 a1 = Particles::attractorPosition(1, 0.0f, 0.0f);
    particles->particle(0) = {a0, {0.0f, 0.0f, 0.0f}};

    window.frame([&] { updateAt(*particles, 0.0f); });

    Vector3 expected;
    Particles::pull(expected, a0, a1);
    expected = expected * 0.99f;
    expectVector(particles->particle(0).position, a0);
    expectVector(particles->particle(0).velocity, expected);
    for (int frame = 0; frame < 3; ++frame) {
        window.frame([&] { updateAt(*particles, 0.0f); });
    }
    for (int i = 0; i < Particles::kParticles; ++i) {
        EXPECT_TRUE(finite(particles->particle(i).position)) << i;
        EXPECT_TRUE(finite(particles->particle(i).velocity)) << i;
    }
}

}  // namespace
