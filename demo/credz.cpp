#include "credz.h"

#include <norvane/dis_display.h>  // display::DisplayGL: matrix loads
#include <norvane/mb_matrix.h>    // mathbase::Matrix4f: identity and line placement

#include <GL/gl.h>  // glDisable of the depth test

namespace {

// Seven spaces indent the names of lines 1 and 3; 39 hold back "goodbye".
const char* const kTexts[Credz::kLines] = {
    "music & graphics by:",
    "       ilse marr",
    "code by:",
    "       kael",
    "                                       goodbye",
};

const char* const kTriggers[Credz::kLines] = {"0", "1", "2", "3", "4"};

}  // namespace

Credz::Credz(Common* common) : mCommon(common) {}

Credz::~Credz() = default;

void Credz::trigger(float, const std::string& name, const std::string&) {
    for (int i = 0; i < kLines; ++i) {
        if (name == kTriggers[i]) {
            Line& line = mLines[i];
            if (line.shown < line.text.size()) {
                line.shown += 1;
            }
        }
    }
}

void Credz::update(float, float, float) {
    if (mFontLoaded == 0) {
        // The font needs the display, which only exists from here on.
        mFont = norvane::vexmoor::loadFont(mDisplay);
        for (int i = 0; i < kLines; ++i) {
            mLines[i].shown = 0;
            mLines[i].text = kTexts[i];
        }
        mFontLoaded = 1;
    }

    norvane::mathbase::Matrix4f identity;
    identity.setIdentity();
    mDisplay->setProjectionMatrix(identity);
    mDisplay->setModelMatrix(identity);
    mDisplay->setViewMatrix(identity);
    glDisable(GL_DEPTH_TEST);

    for (int i = 0; i < kLines; ++i) {
        norvane::mathbase::Matrix4f place;
        place.setTranslation(
            norvane::mathbase::Vector3{-0.9f, static_cast<float>(i) * -0.1f - 0.4f, 0.0f});
        mDisplay->setModelMatrix(place);
        mFont->draw(mLines[i].text.substr(0, mLines[i].shown), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    }
    mDisplay->setModelMatrix(identity);
}
