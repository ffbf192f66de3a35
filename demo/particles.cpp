#include "particles.h"

#include <norvane/dis_display.h>  // display::DisplayGL: view matrix and matrix loads
#include <norvane/mb_matrix.h>    // mathbase::Matrix4f: projection and camera

#include <GL/gl.h>  // immediate-mode drawing

#include <cmath>    // sin, cos, sqrt in double precision
#include <cstdlib>  // rand: the bolts' colours

using norvane::mathbase::Matrix4f;
using norvane::mathbase::Vector3;

namespace {

// A random value in [-1, 1], doubled before the offset as the start positions
// have always been computed.
float randomSigned() {
    const float u = randomFloat();
    return (u + u) - 1.0f;
}

}  // namespace

Particles::Particles(Common* common) : mCommon(common) {
    for (Particle& p : mParticles) {
        p.position.x = randomSigned() * 20.0f;
        p.position.y = randomSigned() * 20.0f;
        p.position.z = randomSigned() * 20.0f;
    }
    for (Attractor& a : mAttractors) {
        a.spare0 = {randomFloat(), randomFloat(), randomFloat()};
        a.spare1 = {randomSigned(), randomSigned(), randomSigned()};
    }
}

void Particles::spline(float, const std::string& name, float value) {
    if (name == "speed") {
        mSpeed = value;
    }
    if (name == "laser") {
        mLaser = value;
    }
    if (name == "alpha") {
        mAlpha = value;
    }
}

// The phase is 3.14, not pi: the two attractors are not quite opposite.
Vector3 Particles::attractorPosition(int k, float t, float speed) {
    const float phase = static_cast<float>(k * 6.28 * 0.5);
    const float angle = (t * 0.5f) * speed + phase;
    return {static_cast<float>(std::sin(static_cast<double>(angle)) * 15.0),
            static_cast<float>(std::cos(static_cast<double>(angle)) * 5.0), 0.0f};
}

void Particles::pull(Vector3& velocity, const Vector3& position, const Vector3& attractor) {
    Vector3 d = attractor - position;
    const float s = d.y * d.y + d.x * d.x + d.z * d.z;
    if (s == 0.0f) {
        return;  // on the attractor (or too close to tell): no direction, 2 / L would be infinite
    }
    const float length = static_cast<float>(std::sqrt(static_cast<double>(s)));
    d.normalize();
    if (length > 1.0f) {
        d = d * (10.0f / length);  // inverse-square beyond distance 1
    }
    velocity = velocity + (d * 0.175f) * (2.0f / length);
}

void Particles::update(float t, float, float) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    Matrix4f projection;
    projection.setPerspective(0.7853982f, 1.0f, 0.1f, 1000.0f);
    mDisplay->setProjectionMatrix(projection);
    mDisplay->mView.setLookAt({0.0f, 0.0f, -50.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 1.0f, 0.0f});
    mDisplay->loadModelView();

    for (int k = 0; k < 2; ++k) {
        mAttractors[k].position = attractorPosition(k, t, mSpeed);
    }

    glEnable(GL_BLEND);
    glLineWidth(2.5f);
    glBegin(GL_LINES);
    for (Particle& p : mParticles) {
        const Vector3 old = p.position;
        p.position = p.position + p.velocity * 0.35f;
        for (const Attractor& a : mAttractors) {
            pull(p.velocity, p.position, a.position);
        }
        p.velocity = p.velocity * 0.99f;
        glColor4f(1.0f, 1.0f, 1.0f, mAlpha);
        glVertex3f(old.x, old.y, old.z);
        glVertex3f(p.position.x, p.position.y, p.position.z);
    }
    glEnd();

    for (int b = 0; b < kBolts; ++b) {
        drawBolt();
    }
    glDisable(GL_BLEND);
}

// One jittered line strip from attractor 0 to attractor 1; the two ends stay put.
void Particles::drawBolt() {
    static const float colours[5][3] = {{0.95f, 0.98f, 1.0f},
                                        {1.0f, 1.0f, 1.0f},
                                        {1.0f, 1.0f, 0.95f},
                                        {1.0f, 0.99f, 0.99f},
                                        {0.8f, 0.8f, 1.0f}};
    const float* c = colours[std::rand() % 5];
    glColor4f(c[0], c[1], c[2], mLaser);

    glBegin(GL_LINE_STRIP);
    const Vector3 step = (mAttractors[1].position - mAttractors[0].position) * 0.1f;
    Vector3 p = mAttractors[0].position;
    for (int k = 0; k < kBoltPoints - 1; ++k) {
        Vector3 v = p;
        if (k >= 1 && k <= kBoltPoints - 3) {
            v.x += randomFloat() - 0.5f;
            v.y += randomFloat() - 0.5f;
            v.z += randomFloat() - 0.5f;
        }
        glVertex3f(v.x, v.y, v.z);
        p = p + step;
    }
    glVertex3f(p.x, p.y, p.z);
    glEnd();
}
