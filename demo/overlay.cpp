// Overlay: darkening, logo and the animated bands.
#include "overlay.h"
#include "file_error.h"  // vexmoor::readingFile: a failed image names its file

#include <norvane/am_assetmanager.h>  // am::AssetManager: the constructor's image loads
#include <norvane/dis_display.h>      // display::DisplayGL: the matrix loads
#include <norvane/mb_matrix.h>        // mathbase::Matrix4f for the identity loads

#include <GL/gl.h>  // immediate-mode drawing, texture parameters

namespace {

// The inner edge of both bands: 64 of 600 rows from the screen's edge, as
// the nearest single-precision value below 236/300.
const float kBandEdge = 0.78666663f;
// One frame of the band image (32 stacked), and the part of its width used.
const float kFrameHeight = 0.03125f;
const float kUsedWidth = 0.78125f;

}  // namespace

Overlay::Overlay(Common* common) : mCommon(common) {
    // A manager of its own: the display's does not exist yet. The images
    // outlive it through the handles kept here and in the textures.
    norvane::am::AssetManager assets;
    assets.addArchive("./data");
    const auto load = [&assets](const std::string& name) {
        return norvane::vexmoor::readingFile("data/" + name,
                                             [&] { return assets.loadImage(name, -1, false); });
    };
    mLogoImage = load("norvane.png");
    mLogoTexture.setImage(mLogoImage, false);
    mWallsImage = load("walls.png");
    mWallsTexture.setImage(mWallsImage, false);
}

void Overlay::begin() {
    mLogoVisible = 0;
}

void Overlay::trigger(float, const std::string& name, const std::string&) {
    if (name == "show logo") {
        mLogoVisible = 1;
    }
    if (name == "hide logo") {
        mLogoVisible = 0;
    }
}

void Overlay::spline(float, const std::string& name, float value) {
    if (name == "darken") {
        mDarken = value;
    }
    if (name == "logo") {
        mLogo = value;
    }
}

void Overlay::update(float localTime, float, float) {
    if (mWallsParamsSet == 0) {
        // The band frames are cut exactly: no filtering across frames.
        if (!mWallsTexture.mInited) {
            mWallsTexture.init();
        }
        glBindTexture(GL_TEXTURE_2D, mWallsTexture.mTexture);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glBindTexture(GL_TEXTURE_2D, 0);
        mWallsParamsSet = 1;
    }

    norvane::mathbase::Matrix4f identity;
    identity.setIdentity();
    mDisplay->setProjectionMatrix(identity);
    mDisplay->setViewMatrix(identity);
    glEnable(GL_BLEND);

    if (mDarken > 0.01f) {
        glBegin(GL_QUADS);
        glColor4f(0.0f, 0.0f, 0.0f, mDarken);
        glVertex3f(-1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glVertex3f(-1.0f, 1.0f, 0.0f);
        glEnd();
    }

    // Uploaded even while hidden, so that showing it later costs nothing.
    glEnable(GL_TEXTURE_2D);
    if (!mLogoTexture.mInited) {
        mLogoTexture.init();
    }
    glBindTexture(GL_TEXTURE_2D, mLogoTexture.mTexture);
    if (mLogoVisible != 0) {
        // As much of the screen as its pixels would cover of 800 x 600.
        const float w = static_cast<float>(mLogoImage->getWidth()) / 800.0f;
        const float h = static_cast<float>(mLogoImage->getHeight()) / 600.0f;
        glBegin(GL_QUADS);
        glColor4f(1.0f, 1.0f, 1.0f, mLogo);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-w, h, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(w, h, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(w, -h, 0.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-w, -h, 0.0f);
        glEnd();
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    if (!mWallsTexture.mInited) {
        mWallsTexture.init();
    }
    glBindTexture(GL_TEXTURE_2D, mWallsTexture.mTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f - mDarken);
    // 24 frames a second through the 16 frames of each band.
    const int frame = static_cast<int>(localTime * 24.0f) % 16;
    const float a = static_cast<float>(frame) * kFrameHeight;
    const float b = static_cast<float>(frame + 16) * kFrameHeight;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, a);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(kUsedWidth, a);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(kUsedWidth, a + kFrameHeight);
    glVertex3f(1.0f, -kBandEdge, 0.0f);
    glTexCoord2f(0.0f, a + kFrameHeight);
    glVertex3f(-1.0f, -kBandEdge, 0.0f);

    // The top band is its frame turned half a circle.
    glTexCoord2f(kUsedWidth, b + kFrameHeight);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, b + kFrameHeight);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, b);
    glVertex3f(1.0f, kBandEdge, 0.0f);
    glTexCoord2f(kUsedWidth, b);
    glVertex3f(-1.0f, kBandEdge, 0.0f);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);

    // Each band fades into black towards the screen's edge.
    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, -kBandEdge, 0.0f);
    glVertex3f(-1.0f, -kBandEdge, 0.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, kBandEdge, 0.0f);
    glVertex3f(-1.0f, kBandEdge, 0.0f);
    glEnd();
}
