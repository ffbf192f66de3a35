// The audio output's platform side where SDL plays through ALSA.
#include "fmod_output_platform.h"

#include <alsa/asoundlib.h>  // snd_lib_error_set_handler, snd_pcm_open: the device SDL opens

#include <cstdlib>  // std::getenv: AUDIODEV
#include <cstring>  // std::strcmp on driver names

namespace fmod_output {
namespace platform {
namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The device SDL's ALSA driver opens: the one AUDIODEV names when it is
// set, else ALSA's default.
const char* sdlDevice() {
    const char* named = std::getenv("AUDIODEV");
    return named != nullptr ? named : "default";
}

// True when that device opens for playback.
bool alsaCanPlay() {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, sdlDevice(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) != 0) {
        return false;
    }
    snd_pcm_close(pcm);
    return true;
}

}  // namespace

void silenceAudioLibrary() {
    snd_lib_error_set_handler(ignoreAlsaError);
}

// SDL would fail to open a device that ALSA cannot, and giving ALSA up
// again waits up to 100 ms for its device watcher.
bool mayTryDriver(const char* driver) {
    return std::strcmp(driver, "alsa") != 0 || alsaCanPlay();
}

}  // namespace platform
}  // namespace fmod_output
