#include "fmod_layer.h"
#include "fmod_output.h"  // Sound::Stream, stopping the music stream

#include <algorithm>  // std::find_if, the sound among its system's

namespace FMOD {

Sound::Sound(System& system, std::unique_ptr<Stream> stream, unsigned int length, bool lengthKnown)
    : mSystem(system), mStream(std::move(stream)), mLength(length), mLengthKnown(lengthKnown) {}

Sound::~Sound() = default;

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT unit) {
    if (length == nullptr || unit != FMOD_TIMEUNIT_MS) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *length = mLength;
    return mLengthKnown ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

// Frees this object: nothing may touch a member after the erase.
FMOD_RESULT Sound::release() {
    Channel& channel = mSystem.mChannel;
    if (channel.mSound == this) {
        if (channel.holdsMusic()) {
            fmod_output::stop();  // before the decoder goes
        }
        channel.mSound = nullptr;
    }
    auto& sounds = mSystem.mSounds;
    sounds.erase(std::find_if(sounds.begin(), sounds.end(),
                              [this](const std::unique_ptr<Sound>& s) { return s.get() == this; }));
    return FMOD_OK;
}

}  // namespace FMOD
