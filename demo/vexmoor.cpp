#include "vexmoor.h"
#include "file_error.h"  // vexmoor::reportFailure: a rewrite that fails at exit

#include <norvane/dis_display.h>  // display::DisplayGL, display::WindowMode

#include <fmod_layer.h>  // FMOD::System, FMOD::Sound, FMOD::Channel: the music

#include <climits>    // UINT_MAX: the music's last millisecond
#include <cstdlib>    // exit: the end of the run with looping off, or a failed save
#include <exception>  // uncaught_exceptions: a failure on its way out

namespace norvane {
namespace vexmoor {

namespace {

// The music's position for t seconds (t >= 0 or NaN): NaN seeks to its start,
// a time beyond the range of milliseconds to its end.
unsigned int toMilliseconds(float t) {
    const float ms = t * 1000.0f;
    if (!(ms >= 0.0f)) {
        return 0;
    }
    return ms < 4294967296.0f ? static_cast<unsigned int>(ms) : UINT_MAX;
}

}  // namespace

Vexmoor::Vexmoor() = default;

Vexmoor::~Vexmoor() {
    // A failure on its way out of main ends the program unsaved.
    if (mSetupLoaded && std::uncaught_exceptions() == 0) {
        try {
            saveSetup();
        } catch (const std::exception& e) {
            // A destructor cannot hand it on: end the program as main would.
            release();
            reportFailure(e);
            std::exit(1);
        }
    }
    release();
}

void Vexmoor::release() {
    // The display goes first: its destructor terminates GLFW.
    mDisplay.reset();
    releaseMusic();
}

void Vexmoor::openDisplay(int width, int height, bool fullscreen, const std::string& title) {
    display::WindowMode mode;
    mode.title = title;
    mode.width = width;
    mode.height = height;
    mode.fullscreen = fullscreen;
    mode.resizable = true;
    mDisplay = std::make_unique<display::DisplayGL>(mode);
    mDisplay->addListener(this);
}

void Vexmoor::addEffect(const std::string& name, Effect* effect) {
    mScript.registerCallback(name, effect);
    effect->mDisplay = mDisplay.get();
}

void Vexmoor::run() {
    if (!mHasDisplay) {
        return;
    }
    mDisplay->open();
    if (withMusic() && startMusic()) {
        unsigned int length = 0;
        mSound->getLength(&length, FMOD_TIMEUNIT_MS);
        mLength = static_cast<float>(length) / 1000.0f;
    }
    setTime(mStart);
    mDisplay->run();
    mDisplay->close();
}

void Vexmoor::setTime(float t) {
    if (t < 0.0f) {
        mTime = mPaused ? mPausedAt : static_cast<float>(mDisplay->getTime());
        if (withMusic()) {
            unsigned int position = 0;
            mChannel->getPosition(&position, FMOD_TIMEUNIT_MS);
            mMusicTime = static_cast<float>(position) / 1000.0f;
        } else {
            mMusicTime = mTime;
        }
        return;
    }
    mPausedAt = mTime = mMusicTime = t;
    if (withMusic()) {
        mChannel->setPosition(toMilliseconds(t), FMOD_TIMEUNIT_MS);
    }
    mDisplay->setTime(t);
}

void Vexmoor::onFrame() {
    if (withMusic()) {
        mSystem->update();
        bool playing = false;  // a failed query counts as the end
        mChannel->isPlaying(&playing);
        if (!playing && !mPaused) {
            if (!mLoop) {
                std::exit(0);
            }
            // Only the music starts over: the clock runs on past its end.
            startMusic();
        }
    } else if (mTime > mLength) {
        if (!mLoop) {
            std::exit(0);
        }
        setTime(0.0f);
    }
    setTime(-1.0f);
    if (mHasDisplay) {
        mScript.update(mTime);
        if (mOsdShow && mLastKeyTime + mOsdDelay > mTime) {
            drawOSD();
        }
    }
}

}  // namespace vexmoor
}  // namespace norvane
