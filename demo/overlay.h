// Overlay: darkening, the logo and the animated bands at the top and bottom
// edges, drawn over whatever the effects before it painted.
#ifndef VEXMOOR_OVERLAY_H
#define VEXMOOR_OVERLAY_H

#include "effect.h"  // vexmoor::Effect, the base; Common

#include <norvane/am_image.h>     // am::Image, the two images held
#include <norvane/dis_texture.h>  // display::Texture, their GL textures

#include <string>  // trigger and spline names

// Registered as "overlay". Triggers "show logo" and "hide logo"; splines
// "darken" (opacity of a black full-screen quad; the bands get one minus it)
// and "logo" (opacity of the logo). The band image is 32 frames stacked
// vertically: frames 0 to 15 feed the bottom band, 16 to 31 the top one.
class Overlay : public norvane::vexmoor::Effect {
public:
    // Reads "norvane.png" and "walls.png" from "./data" through an asset
    // manager of its own; makes no GL call. Throws norvane::Exception when
    // either image is missing or cannot be decoded.
    explicit Overlay(Common* common);

    // Hides the logo. Throws nothing.
    void begin() override;
    // "show logo" shows the logo, "hide logo" hides it; other names are
    // ignored. Throws nothing.
    void trigger(float localTime, const std::string& name, const std::string& value) override;
    // "darken" and "logo" store their values; other names are ignored.
    // Throws nothing.
    void spline(float localTime, const std::string& name, float value) override;
    // Uploads the textures on the first call, then draws. Needs the current
    // GL context. Throws what Texture::init throws.
    void update(float localTime, float dt, float progress) override;

private:
    norvane::am::Image mLogoImage;   // "norvane.png", held for the effect's lifetime
    norvane::am::Image mWallsImage;  // "walls.png", held for the effect's lifetime
    Common* mCommon;                 // stored, never read
    int mLogoVisible = 0;            // nonzero while the logo is shown
    norvane::display::Texture mLogoTexture{nullptr};
    norvane::display::Texture mWallsTexture{nullptr};
    int mWallsParamsSet = 0;  // 1 once the band texture's filtering and wrapping are set
    // Both stay 0 until their splines set them, so an entry without them
    // shows the bands fully and the logo not at all.
    float mDarken = 0.0f;
    float mLogo = 0.0f;
};

#endif
