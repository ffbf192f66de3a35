/*
 * Builds Grow's scene once from randomFloat in the constructor, takes opacity and eye position
 * from splines, and redraws everything from progress alone in update. Strands are short polylines
 * stepped along their velocity scaled by progress and bent by growing multiples of their curl; the
 * names are placed by model matrices and spell themselves out through shownCharacters. The font is
 * made on the first update because mDisplay is only set once the effect is registered.
 */
#include "grow.h"

#include <norvane/dis_display.h>  // display::DisplayGL: matrices
#include <norvane/mb_matrix.h>    // mathbase::Matrix4f: camera and name placement

#include <GL/gl.h>  // immediate-mode lines

#include <cmath>  // sqrtf, cosf, sinf: random directions

using norvane::mathbase::Matrix4f;
using norvane::mathbase::Vector3;

namespace {

// Lower-case names of the people, groups and sites being greeted.
const char* const kNames[Grow::kGreetings] = {
    "quillfrost", "tamberly",     "orbitrance", "zepheon",          "saltwhistler",
    "brimwick",   "velvetcircus", "gloamrune",  "pixelmoth",        "ferncoda",
    "ulmara",     "drowsicle",    "kestrune",   "lanternfold.demo",
};

// Uniform on the unit sphere from two draws.
Vector3 randomDirection() {
    const float u1 = randomFloat();
    const float u2 = randomFloat();
    // z uniform in [-1, 1] together with an angle uniform around the axis gives points uniform on
    // the sphere; at z = ±1, r is 0.
    const float z = 2.0f * u2 - 1.0f;
    const float r = std::sqrt(1.0f - z * z);
    const float phi = u1 * 6.2831855f;
    return Vector3{r * std::cos(phi), r * std::sin(phi), z};
}

// Uniform in the ball of `radius`: the cube's draws are rejected until one
// falls inside the unit ball.
Vector3 randomInBall(float radius) {
    float a, b, c;
    // Each try lands inside the ball with probability π/6, about 0.52, so the number of draws per
    // call varies.
    do {
        a = 2.0f * randomFloat() - 1.0f;
        b = 2.0f * randomFloat() - 1.0f;
        c = 2.0f * randomFloat() - 1.0f;
    } while (b * b + a * a + c * c > 1.0f);
    return Vector3{a, b, c} * radius;
}

}  // namespace

// Per strand the draws run: x, z, two for the direction, speed, then three or more for the curl.
// This gives x and z in [-150, 150] and speed in [20, 40].
Grow::Grow(Common* common) : mCommon(common), mStrands(kStrands) {
    for (Strand& s : mStrands) {
        const float x = randomFloat() * 300.0f - 150.0f;
        const float z = randomFloat() * 300.0f - 150.0f;
        s.position = Vector3{x, -20.0f, z};
        const Vector3 direction = randomDirection();
        const float speed = randomFloat() * 20.0f + 20.0f;
        s.velocity = direction * speed;
        s.curl = randomInBall(0.05f);
    }
    for (int i = 0; i < kGreetings; ++i) {
        Greeting& g = mGreetings[i];
        g.x = randomFloat() * 180.0f - 90.0f;
        // y spans [-12, 10], z spans [-10, 120], and the angle spans [0, 0.1] radians.
        g.y = randomFloat() * -22.0f + 10.0f;
        g.z = randomFloat() * 130.0f - 10.0f;
        g.angle = 0.1f * randomFloat();
    }
    // Only the first 14 of the 20 slots get names; the rest keep empty names and zero places, and
    // update never reads them.
    for (int i = 0; i < kGreetings; ++i) {
        mGreetings[i].name = kNames[i];
    }
}

Grow::~Grow() = default;

void Grow::spline(float, const std::string& name, float value) {
    if (name == "alpha") {
        mAlpha = value;
    }
    if (name == "camera1") {
        mCamera1 = value;
    }
    if (name == "camera2") {
        mCamera2 = value;
    }
    if (name == "camera3") {
        mCamera3 = value;
    }
}

int Grow::shownCharacters(float progress, int length) {
    // Kept in 8 bits, as the count always was.
    const int n = static_cast<unsigned char>(static_cast<int>(progress * length * 4.0f));
    return n > length ? length : n;
}

void Grow::update(float, float, float p) {
    if (mFontLoaded == 0) {
        // The font needs the display, which only exists from here on.
        mFont = norvane::vexmoor::loadFont(mDisplay);
        mFontLoaded = 1;
    }

    Matrix4f projection;
    projection.setPerspective(0.7853982f, 1.0f, 0.1f, 1000.0f);
    mDisplay->setProjectionMatrix(projection);
    Matrix4f identity;
    identity.setIdentity();
    mDisplay->setModelMatrix(identity);
    mDisplay->mView.setLookAt(Vector3{mCamera2, mCamera3, mCamera1}, Vector3{}, 0.0f,
                              Vector3{0.0f, 1.0f, 0.0f});
    mDisplay->loadModelView();

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    for (const Strand& s : mStrands) {
        // With speed 30 at progress 0.5, each of the five steps is 3 units before curl.
        const Vector3 step = (s.velocity * p) * 0.2f;
        Vector3 prev = s.position;
        Vector3 cur = s.position;
        for (int j = 0; j < 5; ++j) {
            // l runs 0 to 4/15, so tips dim while green stays highest.
            const float l = (static_cast<float>(j) / 5.0f) / 3.0f;
            glColor4f(1.0f - l, static_cast<float>(1.0 - 0.9 * l), 1.0f - l, mAlpha);
            // The first segment has prev equal to cur and is zero length; four segments show.
            glVertex3f(prev.x, prev.y, prev.z);
            glVertex3f(cur.x, cur.y, cur.z);
            prev = cur;
            cur = (cur + step) + s.curl * (static_cast<float>(j + 1) / 5.0f);
        }
    }
    glEnd();

    for (int i = 0; i < kGreetings; ++i) {
        const Greeting& g = mGreetings[i];
        Matrix4f model;
        model.setRotationZ(g.angle);
        Matrix4f translation;
        // Over progress 0 to 1 each name slides 50 units along -z.
        translation.setTranslation(Vector3{g.x, g.y, g.z - 50.0f * p});
        model.preMultiply(translation);
        mDisplay->setModelMatrix(model);
        const int count = shownCharacters(p, static_cast<int>(g.name.size()));
        mFont->draw(g.name.substr(0, count), 50.0f, {0.0f, 0.0f, 0.0f, mAlpha});
    }
    // Resets the model matrix so later drawing does not inherit the last name's placement.
    mDisplay->setModelMatrix(identity);
}
