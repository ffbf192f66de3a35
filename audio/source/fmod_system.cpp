#include "fmod_layer.h"
#include "fmod_output.h"  // the process's audio output and music stream

#include <new>  // std::nothrow: creation reports failure by its result

FMOD_RESULT FMOD_System_Create(FMOD::System** system) {
    if (system == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    FMOD::System* created = new (std::nothrow) FMOD::System();
    if (created == nullptr) {
        return FMOD_ERR_OUTPUT;
    }
    *system = created;
    return FMOD_OK;
}

namespace FMOD {

System::~System() = default;

FMOD_RESULT System::getVersion(unsigned int* version) {
    if (version == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *version = FMOD_VERSION;
    return FMOD_OK;
}

FMOD_RESULT System::init(int maxChannels, FMOD_INITFLAGS flags, void* /*extraDriverData*/) {
    if (mInitialised) {
        return FMOD_ERR_INITIALIZED;
    }
    if (maxChannels < 1 || flags != FMOD_INIT_NORMAL) {
        return FMOD_ERR_INVALID_PARAM;
    }
    const FMOD_RESULT result = fmod_output::open();
    mInitialised = result == FMOD_OK;
    return result;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output) {
    if (output == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    if (!mInitialised) {
        return FMOD_ERR_UNINITIALIZED;
    }
    *output = fmod_output::silent() ? FMOD_OUTPUTTYPE_NOSOUND : FMOD_OUTPUTTYPE_AUTODETECT;
    return FMOD_OK;
}

// The mode bits ask for what every sound is anyway: a stream mixed in software.
FMOD_RESULT System::createSound(const char* name, FMOD_MODE /*mode*/,
                                FMOD_CREATESOUNDEXINFO* exInfo, Sound** sound) {
    if (name == nullptr || sound == nullptr || exInfo != nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    if (!mInitialised) {
        return FMOD_ERR_UNINITIALIZED;
    }
    Mix_Music* music = Mix_LoadMUS(name);
    if (music == nullptr) {
        return FMOD_ERR_FILE;
    }
    auto stream = std::make_unique<Sound::Stream>(music);
    const double seconds = Mix_MusicDuration(music);  // negative when the format cannot tell
    const bool lengthKnown = seconds >= 0.0;
    const auto length = lengthKnown ? static_cast<unsigned int>(seconds * 1000.0 + 0.5) : 0u;
    mSounds.emplace_back(new Sound(*this, std::move(stream), length, lengthKnown));
    *sound = mSounds.back().get();
    return FMOD_OK;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelId, Sound* sound, bool paused,
                              Channel** channel) {
    if (sound == nullptr || (channelId != FMOD_CHANNEL_FREE && channelId != 0)) {
        return FMOD_ERR_INVALID_PARAM;
    }
    if (!mInitialised) {
        return FMOD_ERR_UNINITIALIZED;
    }
    if (&sound->mSystem != this) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    if (!fmod_output::play(sound->mStream->music, &mChannel, paused, mChannel.mMute)) {
        return FMOD_ERR_FILE;
    }
    mChannel.mSound = sound;
    if (channel != nullptr) {
        *channel = &mChannel;
    }
    return FMOD_OK;
}

FMOD_RESULT System::update() {
    if (!mInitialised) {
        return FMOD_ERR_UNINITIALIZED;
    }
    fmod_output::refresh();
    return FMOD_OK;
}

FMOD_RESULT System::close() {
    if (!mInitialised) {
        return FMOD_OK;
    }
    if (mChannel.holdsMusic()) {
        fmod_output::stop();
    }
    fmod_output::close();
    mInitialised = false;
    return FMOD_OK;
}

FMOD_RESULT System::release() {
    close();
    delete this;
    return FMOD_OK;
}

}  // namespace FMOD
