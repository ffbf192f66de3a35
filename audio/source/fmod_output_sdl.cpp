// The audio output's platform side where SDL's own drivers are all there is
// (Windows): nothing to silence, nothing probed before SDL tries a driver.
#include "fmod_output_platform.h"

namespace fmod_output {
namespace platform {

void silenceAudioLibrary() {}

bool mayTryDriver(const char*) {
    return true;
}

}  // namespace platform
}  // namespace fmod_output
