#include "fmod_layer.h"
#include "fmod_output.h"  // the music stream this channel may hold

namespace FMOD {

bool Channel::holdsMusic() const {
    return fmod_output::owner() == this;
}

FMOD_RESULT Channel::setMute(bool mute) {
    if (!holdsMusic()) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    mMute = mute;
    fmod_output::setMute(mute);
    return FMOD_OK;
}

// The clock counts what was mixed; the last mix of the music may run past its
// end, so the position is held at the length.
FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit) {
    if (position == nullptr || unit != FMOD_TIMEUNIT_MS) {
        return FMOD_ERR_INVALID_PARAM;
    }
    if (!holdsMusic()) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    unsigned int played = fmod_output::position();
    if (mSound->mLengthKnown && (fmod_output::ended() || played > mSound->mLength)) {
        played = mSound->mLength;
    }
    *position = played;
    return FMOD_OK;
}

// A seek at or past the end ends the music: decoders differ there.
FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT unit) {
    if (unit != FMOD_TIMEUNIT_MS) {
        return FMOD_ERR_INVALID_PARAM;
    }
    if (!holdsMusic() || fmod_output::ended()) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    if (mSound->mLengthKnown && position >= mSound->mLength) {
        fmod_output::finish();
        return FMOD_OK;
    }
    return fmod_output::seek(position) ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

FMOD_RESULT Channel::setPaused(bool paused) {
    if (!holdsMusic()) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    fmod_output::setPaused(paused);
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* playing) {
    if (playing == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *playing = holdsMusic() && !fmod_output::ended();
    return FMOD_OK;
}

}  // namespace FMOD
