// What the audio output needs to know of the platform's own audio library,
// beside SDL: fmod_output_alsa.cpp where SDL plays through ALSA,
// fmod_output_sdl.cpp where SDL's drivers are all there is.
#ifndef MIRELON_FMOD_OUTPUT_PLATFORM_H
#define MIRELON_FMOD_OUTPUT_PLATFORM_H

namespace fmod_output {
namespace platform {

// Keeps the platform's audio library from printing its own failures: a
// machine without a device is the program's to report, in its own words.
void silenceAudioLibrary();

// False when SDL's driver `driver` is known not to open its device, so it
// is better left out of the drivers SDL tries.
bool mayTryDriver(const char* driver);

}  // namespace platform
}  // namespace fmod_output

#endif
