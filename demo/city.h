// City: a grid of translucent wire cubes at random heights, filmed by one of
// five cameras, twisting more as its local time runs.
#ifndef VEXMOOR_CITY_H
#define VEXMOOR_CITY_H

#include "effect.h"  // vexmoor::Effect, the base; Common

#include <norvane/mb_vector3.h>  // mathbase::Vector3, the grid cells

#include <string>  // trigger and spline names

// Registered as "city". Every trigger, whatever its name, switches to the next
// camera; the splines "color" and "height" set the cubes' opacity and the
// height the camera looks at.
class City : public norvane::vexmoor::Effect {
public:
    static constexpr int kSide = 50;  // cells along each side of the grid

    // Fills the grid with 2500 random heights (the next 2500 values of rand()).
    // Touches neither GL nor the display. Throws nothing.
    explicit City(Common* common);

    // Back to camera mode 0. Throws nothing.
    void begin() override;
    // Any trigger advances the camera mode, wrapping from 4 to 0. Throws nothing.
    void trigger(float localTime, const std::string& name, const std::string& value) override;
    // "color" sets the cubes' opacity, "height" the camera target's y; other
    // names are ignored. Throws nothing.
    void spline(float localTime, const std::string& name, float value) override;
    // Draws the grid for the local time t. Needs the current GL context.
    // Throws nothing.
    void update(float localTime, float dt, float progress) override;

    // Draws one wire cube of half-size 1 around centre with the current colour
    // and matrices. Throws nothing.
    void drawCubeWire(norvane::mathbase::Vector3 centre);

    // The camera mode, 0 to 4.
    int mode() const { return mMode; }
    // Cell (i, j): (2i, height, 2j), height in [0, 15].
    const norvane::mathbase::Vector3& cell(int i, int j) const { return mGrid[i * kSide + j]; }

private:
    int mMode = 0;
    [[maybe_unused]] Common* mCommon;  // stored, never used
    norvane::mathbase::Vector3 mGrid[kSide * kSide];
    float mHeight = 0.0f;  // until the spline "height" sets it
    float mColor = 0.0f;   // until the spline "color" sets it
};

#endif
