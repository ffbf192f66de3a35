// The process's one audio output and its one music stream, with the clock
// that tells how far the music has been played. SDL2_mixer keeps a single
// device and a single music stream per process, so this state is global; it
// is used from the caller's thread, and the clock is advanced from SDL's
// mixing thread.
#ifndef MIRELON_FMOD_OUTPUT_H
#define MIRELON_FMOD_OUTPUT_H

#include "fmod_layer.h"  // FMOD_RESULT, FMOD::Channel

#include <SDL_mixer.h>  // Mix_Music

// A sound's decoder: the open file that SDL2_mixer streams from.
struct FMOD::Sound::Stream {
    explicit Stream(Mix_Music* decoder) : music(decoder) {}
    ~Stream() { Mix_FreeMusic(music); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    Mix_Music* const music;
};

namespace fmod_output {

// Opens the output on the first call: the device SDL chooses (ALSA's only
// when the device SDL would open there opens; ALSA's own messages are
// silenced), else SDL's silent "dummy" device. Later calls count references.
// FMOD_ERR_OUTPUT when neither opens.
FMOD_RESULT open();
// Drops a reference; the last one stops the music and closes the output.
void close();
// True while the open output is SDL's silent one.
bool silent();

// Starts music from its beginning for owner, replacing any other music;
// paused leaves it held at 0. false when SDL_mixer refuses.
bool play(Mix_Music* music, const FMOD::Channel* owner, bool paused, bool mute);
// Stops the music for good; nobody holds it afterwards.
void stop();
// Ends the music as if it had played to its end; its owner keeps it.
void finish();

// The channel that holds the music stream, or null.
const FMOD::Channel* owner();
// True once the music has played to its end (or was finished).
bool ended();
// Notices music that SDL_mixer stopped without telling.
void refresh();

void setPaused(bool paused);
void setMute(bool mute);
// Moves the music; false when its format cannot seek there.
bool seek(unsigned int milliseconds);
// Milliseconds played since the start or the last seek target.
unsigned int position();

}  // namespace fmod_output

#endif
