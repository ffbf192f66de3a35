// Particles: a thousand particles swirling around two circling attractors,
// with lightning bolts flickering between the attractors.
#ifndef VEXMOOR_PARTICLES_H
#define VEXMOOR_PARTICLES_H

#include "effect.h"  // vexmoor::Effect, the base; Common

#include <norvane/mb_vector3.h>  // mathbase::Vector3: positions and velocities

#include <string>  // spline names

// Registered as "particles". The splines "speed", "laser" and "alpha" set the
// attractors' angular speed, the bolts' opacity and the particles' opacity.
// The simulation advances one step per update and is never reset.
class Particles : public norvane::vexmoor::Effect {
public:
    static constexpr int kParticles = 1000;
    static constexpr int kBolts = 20;
    static constexpr int kBoltPoints = 11;  // per bolt: both ends and nine between

    struct Particle {
        norvane::mathbase::Vector3 position;
        norvane::mathbase::Vector3 velocity;
    };

    struct Attractor {
        norvane::mathbase::Vector3 position;  // recomputed every frame
        norvane::mathbase::Vector3 spare0;    // random, never read
        norvane::mathbase::Vector3 spare1;    // random, never read
    };

    // Places the particles at random in the cube from -20 to 20 (the next 3012
    // values of rand(), counting the attractors' spare vectors). Touches
    // neither GL nor the display. Throws nothing.
    explicit Particles(Common* common);

    // "speed", "laser" and "alpha" store the value; other names are ignored.
    // Throws nothing.
    void spline(float localTime, const std::string& name, float value) override;
    // Moves the attractors to local time t, advances the particles one step,
    // and draws them and the bolts (drawing 500 values of rand()). Needs the
    // current GL context. Throws nothing.
    void update(float localTime, float dt, float progress) override;

    // Where attractor k (0 or 1) stands at local time t with the angular
    // speed factor speed. Throws nothing.
    static norvane::mathbase::Vector3 attractorPosition(int k, float t, float speed);

    // Adds the pull of an attractor at `attractor` to the velocity of a
    // particle at `position`. A particle exactly on the attractor has no
    // direction to it and is left unpulled. Throws nothing.
    static void pull(norvane::mathbase::Vector3& velocity,
                     const norvane::mathbase::Vector3& position,
                     const norvane::mathbase::Vector3& attractor);

    // Particle i, 0 to 999; writable so that a simulation can be set up.
    const Particle& particle(int i) const { return mParticles[i]; }
    Particle& particle(int i) { return mParticles[i]; }
    // Attractor k, 0 or 1, as the last update placed it.
    const Attractor& attractor(int k) const { return mAttractors[k]; }

private:
    void drawBolt();

    float mAlpha = 0.0f;  // until the spline "alpha" sets it
    Particle mParticles[kParticles];
    Attractor mAttractors[2];
    [[maybe_unused]] Common* mCommon;  // stored, never used
    float mSpeed = 0.0f;               // until the spline "speed" sets it
    float mLaser = 0.0f;               // until the spline "laser" sets it
};

#endif
