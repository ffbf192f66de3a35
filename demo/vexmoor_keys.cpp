// The viewer's keys and the position bar.
#include "vexmoor.h"

#include <norvane/dis_display.h>  // display::DisplayGL: timer and matrix loads
#include <norvane/mb_matrix.h>    // mathbase::Matrix4f for the identity loads

#include <fmod_layer.h>  // FMOD::Channel: seeking, pausing and muting the music

#include <GL/gl.h>  // immediate-mode drawing of the bar

namespace norvane {
namespace vexmoor {

namespace {

// Display key codes (GLFW 2.x numbering; letters as upper-case characters).
enum Key {
    kKeySpace = 32,
    kKeyM = 'M',
    kKeyO = 'O',
    kKeyQ = 'Q',
    kKeyT = 'T',
    kKeyEscape = 257,
    kKeyLeft = 285,
    kKeyRight = 286,
};

constexpr int kCtrlBits = 0x40 | 0x80;  // left or right Ctrl
constexpr int kRequestClose = 3;

}  // namespace

int Vexmoor::onKeyDown(display::InputEvent* event) {
    const int key = event->key;
    const bool ctrl = (event->modifiers & kCtrlBits) != 0;
    if (key == kKeyEscape || key == kKeyQ) {
        return kRequestClose;
    }
    unsigned int position = 0;  // the music's, in milliseconds
    if (withMusic() && (key == kKeyLeft || key == kKeyRight)) {
        mChannel->getPosition(&position, FMOD_TIMEUNIT_MS);
    }
    switch (key) {
    case kKeyLeft:
        if (withMusic()) {
            mChannel->setPosition(position > 4999 ? position - 5000 : 0, FMOD_TIMEUNIT_MS);
        }
        mTime -= 5.0f;
        if (mTime < 0.0f) {
            mTime = 0.0f;
        }
        setTime(mTime);
        mLastKeyTime = mTime;
        break;
    case kKeyRight:
        if (withMusic()) {
            mChannel->setPosition(position + 5000, FMOD_TIMEUNIT_MS);
        }
        mTime += 5.0f;
        setTime(mTime);
        mLastKeyTime = mTime;
        break;
    case kKeySpace:
        mPaused = !mPaused;
        mLastKeyTime = mPausedAt = mTime;
        if (withMusic()) {
            mChannel->setPaused(mPaused);
        }
        if (!mPaused) {
            // Go on from where the pause held the time.
            mDisplay->setTime(mPausedAt);
        }
        break;
    case kKeyT:
        if (ctrl) {
            mStart = mMusicTime;
        } else {
            setTime(mStart);
        }
        mLastKeyTime = mTime;
        break;
    case kKeyM:
        mMute = !mMute;
        if (withMusic()) {
            mChannel->setMute(mMute);
        }
        break;
    case kKeyO:
        if (ctrl) {
            mOsdShow = !mOsdShow;
        } else {
            // A first O shows the bar; another while it shows moves it on.
            if (mLastKeyTime + mOsdDelay > mTime) {
                mOsdLocation = (mOsdLocation + 1) % 3;
            }
            mLastKeyTime = mTime;
        }
        break;
    default:
        break;
    }
    return 0;
}

void Vexmoor::drawOSD() {
    mathbase::Matrix4f identity;
    identity.setIdentity();
    mDisplay->setProjectionMatrix(identity);
    mDisplay->setViewMatrix(identity);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);

    // Top, middle or bottom of the screen.
    const float y = static_cast<float>(-(mOsdLocation - 1) * 0.9313725664358058);
    // A time's place along the bar: 0 at its left end, mLength at its right.
    const auto markAt = [this](float t) {
        const float scaled = 2.0f * t / mLength * 0.98f;
        return static_cast<double>(scaled) - 0.98;
    };
    const double start = markAt(mStart);
    const double now = markAt(mMusicTime);

    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    emitBar(y, -0.98f, -0.03f, 0.98f, 0.03f, false);
    glColor4f(0.0f, 1.0f, 0.0f, 0.6f);
    emitBar(y, static_cast<float>(start), -0.028f, static_cast<float>(start + 0.005), 0.028f,
            false);
    glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
    emitBar(y, static_cast<float>(now), -0.028f, static_cast<float>(now + 0.005), 0.028f, false);
    glEnd();

    glLineWidth(1.0f);
    glBegin(GL_LINE_STRIP);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    emitBar(y, -0.98f, -0.03f, 0.98f, 0.03f, true);
    glEnd();
}

void Vexmoor::emitBar(float y, float x0, float dy0, float x1, float dy1, bool close) {
    glVertex3f(x0, y + dy0, 0.0f);
    glVertex3f(x1, y + dy0, 0.0f);
    glVertex3f(x1, y + dy1, 0.0f);
    glVertex3f(x0, y + dy1, 0.0f);
    if (close) {
        glVertex3f(x0, y + dy0, 0.0f);
    }
}

}  // namespace vexmoor
}  // namespace norvane
