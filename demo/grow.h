// Grow: a field of bent strands growing out of a ground plane while greeted
// names spell themselves out and drift away, all a function of progress.
#ifndef VEXMOOR_GROW_H
#define VEXMOOR_GROW_H

#include "effect.h"  // vexmoor::Effect, the base; Common

#include <norvane/dis_font.h>    // display::Font: the names' font
#include <norvane/mb_vector3.h>  // mathbase::Vector3: strand geometry

#include <array>   // std::array: the greetings
#include <memory>  // std::unique_ptr: the font, made on the first update
#include <string>  // std::string: names
#include <vector>  // std::vector: the strands, one allocation

// Registered as "grow". Splines "alpha" (opacity), "camera1" (eye z),
// "camera2" (eye x) and "camera3" (eye y); no triggers.
class Grow : public norvane::vexmoor::Effect {
public:
    // One strand: grows from position along velocity, bent by curl.
    struct Strand {
        norvane::mathbase::Vector3 position;  // on the plane y = -20
        norvane::mathbase::Vector3 velocity;  // direction times speed of growth
        norvane::mathbase::Vector3 curl;      // fixed bend, added in growing steps
    };

    // One greeted name and where it stands.
    struct Greeting {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        std::string name;
        float angle = 0.0f;  // about the z axis, radians
    };

    static constexpr int kStrands = 10000;
    static constexpr int kGreetings = 14;  // of the 20 slots, the ones used

    // Draws the strands and the names' places from randomFloat (a fixed
    // number of draws per strand, rejection sampling for the curl, then four
    // per name); touches neither GL nor the display. `common` is stored
    // only. Throws std::bad_alloc only.
    explicit Grow(Common* common);
    ~Grow() override;

    // Stores "alpha", "camera1", "camera2" or "camera3"; ignores other names.
    // Throws nothing.
    void spline(float localTime, const std::string& name, float value) override;
    // Loads "font.png" on the first call (never again), then draws the
    // picture for `progress`. Needs the GL context. Throws norvane::Exception
    // from Font::load when font.png cannot be read or decoded.
    void update(float localTime, float dt, float progress) override;

    // The strands and greetings, for inspection.
    const std::vector<Strand>& strands() const { return mStrands; }
    const std::array<Greeting, 20>& greetings() const { return mGreetings; }

    // The number of characters of a name of `length` shown at `progress`.
    // Throws nothing.
    static int shownCharacters(float progress, int length);

private:
    Common* mCommon;
    int mFontLoaded = 0;
    float mAlpha = 1.0f;  // opaque until the spline says otherwise
    std::unique_ptr<norvane::display::Font> mFont;
    float mCamera1 = 0.0f;  // eye z
    float mCamera2 = 0.0f;  // eye x
    float mCamera3 = 0.0f;  // eye y
    std::vector<Strand> mStrands;
    std::array<Greeting, 20> mGreetings;
};

#endif
