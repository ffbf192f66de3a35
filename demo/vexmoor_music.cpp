// The music: opening, starting and releasing it through the FMOD-style layer.
#include "vexmoor.h"

#include <norvane/exception.h>  // norvane::Exception for the version check

#include <fmod_layer.h>  // FMOD_System_Create and the FMOD classes

#include <cstdio>  // fputs: the line for a machine without sound

namespace norvane {
namespace vexmoor {

namespace {

// The oldest music library this program works with; set by the build.
constexpr unsigned int kRequiredVersion = VEXMOOR_FMOD_REQUIRED_VERSION;

// 2D, software mixing, opened as a stream.
constexpr FMOD_MODE kStreamMode = 0xC8;

}  // namespace

void Vexmoor::loadMusic(const char* filename) {
    if (mNoSound) {
        return;
    }
    // Only the last music element's music is kept; release any before it.
    releaseMusic();
    if (FMOD_System_Create(&mSystem) != FMOD_OK) {
        mSystem = nullptr;
        return;
    }
    unsigned int version = 0;
    mSystem->getVersion(&version);
    if (version < kRequiredVersion) {
        releaseMusic();
        throw Exception("Error!  You are using an old version of FMOD %08x.  This program "
                        "requires %08x\n",
                        version, kRequiredVersion);
    }
    if (mSystem->init(1, FMOD_INIT_NORMAL, nullptr) != FMOD_OK ||
        mSystem->createSound(filename, kStreamMode, nullptr, &mSound) != FMOD_OK) {
        releaseMusic();
        return;
    }
    mMusicLoaded = true;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    mSystem->getOutput(&output);
    if (output == FMOD_OUTPUTTYPE_NOSOUND) {
        std::fputs("mirelon: no audio device found: the music plays silently\n", stderr);
    }
}

bool Vexmoor::startMusic() {
    mChannel = nullptr;  // at a loop restart the old channel must not pass for a new one
    if (mSystem->playSound(FMOD_CHANNEL_FREE, mSound, false, &mChannel) != FMOD_OK ||
        mChannel == nullptr) {
        // No channel to call through: carry on without music rather than crash.
        releaseMusic();
        return false;
    }
    mChannel->setMute(mMute);
    return true;
}

void Vexmoor::releaseMusic() {
    // The channel belongs to the system and goes with it.
    if (mSound != nullptr) {
        mSound->release();
    }
    if (mSystem != nullptr) {
        mSystem->close();
        mSystem->release();
    }
    mSound = nullptr;
    mSystem = nullptr;
    mChannel = nullptr;
    mMusicLoaded = false;
}

}  // namespace vexmoor
}  // namespace norvane
