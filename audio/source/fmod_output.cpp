#include "fmod_output.h"

#include "fmod_output_platform.h"  // the platform's audio library: silenced, its device probed

#include <SDL.h>  // SDL_InitSubSystem, hints, drivers, SDL_AUDIO_BITSIZE

#include <atomic>   // the clock shared with SDL's mixing thread
#include <cstdint>  // std::uint64_t frame counts
#include <cstring>  // strcmp on driver names
#include <string>   // the list of drivers to try

namespace fmod_output {
namespace {

// The device format asked for: SDL converts every file to the device's
// format, so one frame count serves every file.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 2048;  // about 46 ms a mix

int gReferences = 0;
std::uint64_t gRate = kRate;  // frames a second, as opened
int gFrameBytes = 4;
const FMOD::Channel* gOwner = nullptr;
bool gPaused = false;

// Written from the mixing thread. gFrames is the music's position in device
// frames; it advances only while gCounting holds and the music has not ended.
std::atomic<std::uint64_t> gFrames{0};
std::atomic<bool> gCounting{false};
std::atomic<bool> gEnded{true};

// Runs on the mixing thread after every mix: what was mixed was played.
void SDLCALL countFrames(void*, Uint8*, int bytes) {
    if (gCounting.load() && !gEnded.load()) {
        gFrames.fetch_add(static_cast<std::uint64_t>(bytes / gFrameBytes));
    }
}

// Runs when SDL_mixer stops the music: at its end (mixing thread) or on halt.
void SDLCALL musicFinished() {
    gEnded.store(true);
}

// The drivers SDL would try on its own, in its order, less those whose device
// the platform knows will not open. SDL settles on ALSA whenever its library
// loads, so none after it is ever tried.
std::string automaticDrivers() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* name = SDL_GetAudioDriver(i);
        // The silent and the file output are only ever taken when asked for.
        if (std::strcmp(name, "dummy") != 0 && std::strcmp(name, "disk") != 0 &&
            platform::mayTryDriver(name)) {
            drivers += drivers.empty() ? name : std::string(",") + name;
        }
        if (std::strcmp(name, "alsa") == 0) {
            break;
        }
    }
    return drivers;
}

// Opens the output on the first of `drivers` (comma-separated) that works.
bool openDevice(const std::string& drivers) {
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events
    // that nobody reads: Ctrl+C and kill must still end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (opened &&
        Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        opened = false;
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

// The machine's output: the drivers SDL_AUDIODRIVER names, else those SDL
// would try by itself. False when none opens.
bool openMachineDevice() {
    platform::silenceAudioLibrary();
    const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);  // SDL_AUDIODRIVER
    const std::string drivers = chosen != nullptr && *chosen != '\0' ? chosen : automaticDrivers();
    return !drivers.empty() && openDevice(drivers);
}

// Changes to the clock are made with counting held, so a mix that runs
// meanwhile is not counted against the new state. Mixer calls take the device
// lock, so a mix in progress has finished counting when they return.
class ClockHold {
public:
    ClockHold() { gCounting.store(false); }
    ~ClockHold() { gCounting.store(!gPaused); }
    ClockHold(const ClockHold&) = delete;
    ClockHold& operator=(const ClockHold&) = delete;
};

}  // namespace

FMOD_RESULT open() {
    if (gReferences == 0) {
        // SDL's silent output mixes at real-time speed, so the music still runs its course.
        if (!openMachineDevice() && !openDevice("dummy")) {
            return FMOD_ERR_OUTPUT;
        }
        int rate = 0;
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        gRate = static_cast<std::uint64_t>(rate);
        gFrameBytes = channels * SDL_AUDIO_BITSIZE(format) / 8;
        gEnded.store(true);
        Mix_HookMusicFinished(musicFinished);
        Mix_SetPostMix(countFrames, nullptr);
    }
    ++gReferences;
    return FMOD_OK;
}

void close() {
    if (gReferences == 0 || --gReferences > 0) {
        return;
    }
    stop();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Nothing else of SDL in use: free what SDL keeps besides the subsystems.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

bool play(Mix_Music* music, const FMOD::Channel* owner, bool paused, bool mute) {
    stop();
    ClockHold hold;
    gFrames.store(0);
    gEnded.store(false);
    gPaused = paused;
    Mix_VolumeMusic(mute ? 0 : MIX_MAX_VOLUME);
    if (Mix_PlayMusic(music, 1) != 0) {
        gEnded.store(true);
        return false;
    }
    gOwner = owner;
    if (paused) {
        // A mix may have run between the two calls: go back to the start.
        Mix_PauseMusic();
        Mix_RewindMusic();
    }
    return true;
}

void stop() {
    finish();
    gOwner = nullptr;
}

void finish() {
    ClockHold hold;
    Mix_HaltMusic();  // calls musicFinished when music was playing
    gEnded.store(true);
}

bool silent() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

const FMOD::Channel* owner() {
    return gOwner;
}

bool ended() {
    return gEnded.load();
}

void refresh() {
    if (gOwner != nullptr && !gEnded.load() && Mix_PlayingMusic() == 0) {
        gEnded.store(true);
    }
}

void setPaused(bool paused) {
    ClockHold hold;
    gPaused = paused;
    if (paused) {
        Mix_PauseMusic();
    } else {
        Mix_ResumeMusic();
    }
}

void setMute(bool mute) {
    Mix_VolumeMusic(mute ? 0 : MIX_MAX_VOLUME);
}

bool seek(unsigned int milliseconds) {
    ClockHold hold;
    if (Mix_SetMusicPosition(milliseconds / 1000.0) != 0) {
        return false;
    }
    gFrames.store(static_cast<std::uint64_t>(milliseconds) * gRate / 1000);
    return true;
}

unsigned int position() {
    return static_cast<unsigned int>(gFrames.load() * 1000 / gRate);
}

}  // namespace fmod_output
