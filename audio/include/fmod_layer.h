// The demonstration's music player: a system, a streamed sound and the one
// channel it plays on, decoded and mixed by SDL2_mixer on SDL2's audio output.
//
// Every operation returns an FMOD_RESULT: 0 (FMOD_OK) is success, anything
// else a failure, and a failed operation changes nothing. All calls come from
// one thread; SDL mixes on a thread of its own. One music stream plays at a
// time in the process: a system's playSound takes it over from any other.
#ifndef MIRELON_FMOD_LAYER_H
#define MIRELON_FMOD_LAYER_H

#include <memory>  // std::unique_ptr, a system's sounds and a sound's stream
#include <vector>  // std::vector, the sounds a system has created

// Result of every operation.
enum FMOD_RESULT : int {
    FMOD_OK = 0,
    FMOD_ERR_INVALID_PARAM,   // a null pointer, an unknown channel index or time unit
    FMOD_ERR_INITIALIZED,     // init on a system that is already initialised
    FMOD_ERR_UNINITIALIZED,   // the system is not initialised (or was closed)
    FMOD_ERR_OUTPUT,          // no audio output opened, not even the silent one
    FMOD_ERR_FILE,            // the file is missing or cannot be decoded
    FMOD_ERR_INVALID_HANDLE,  // a sound of another system, or a channel that plays nothing
    FMOD_ERR_UNSUPPORTED,     // the music's length (or a seek in it) is not known
};

// How createSound opens a file: the bits may be combined. Every sound is
// streamed from its file through SDL2_mixer, so the bits change nothing.
typedef unsigned int FMOD_MODE;
constexpr FMOD_MODE FMOD_2D = 0x08;            // no 3D placement
constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;      // mixed in software
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;  // decoded while it plays

// Unit of positions and lengths: only milliseconds.
typedef unsigned int FMOD_TIMEUNIT;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 1;

// Flags of System::init: only the normal start.
typedef unsigned int FMOD_INITFLAGS;
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;

// The output System::getOutput reports.
enum FMOD_OUTPUTTYPE : int {
    FMOD_OUTPUTTYPE_AUTODETECT = 0,  // the output SDL found (or SDL_AUDIODRIVER named)
    FMOD_OUTPUTTYPE_NOSOUND,         // SDL's silent output: nothing is heard
};

// Channel index of System::playSound: a system has the one channel 0, which
// "any free channel" also picks.
typedef int FMOD_CHANNELINDEX;
constexpr FMOD_CHANNELINDEX FMOD_CHANNEL_FREE = -1;

// Extra information for createSound: never defined, always passed as null.
struct FMOD_CREATESOUNDEXINFO;

// The version System::getVersion reports: 0xAAAABBCC for AAAA.BB.CC.
constexpr unsigned int FMOD_VERSION = 0x00040705;
// The lowest version the demonstration accepts from getVersion.
constexpr unsigned int FMOD_REQUIRED_VERSION = 0x00040705;

namespace FMOD {
class Sound;
class System;
}  // namespace FMOD

// Creates an uninitialised system and writes it. Fails with
// FMOD_ERR_INVALID_PARAM (null).
FMOD_RESULT FMOD_System_Create(FMOD::System** system);

namespace FMOD {

// The one channel of a system: the music it last started with playSound.
// Owned by its system; never released by itself.
class Channel {
public:
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Silences (true) or restores (false) the music; the music goes on and its
    // position keeps advancing. The setting stays with the channel across
    // playSound. Fails with FMOD_ERR_INVALID_HANDLE when the channel's music
    // was stopped or taken over.
    FMOD_RESULT setMute(bool mute);

    // Writes the music's position in milliseconds: where it stands after a seek
    // plus what has been played since; at the end, the music's length. Fails
    // with FMOD_ERR_INVALID_PARAM (null position, a unit other than
    // milliseconds) or FMOD_ERR_INVALID_HANDLE (music stopped or taken over).
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit);

    // Moves the music to a position in milliseconds, paused or not; at or past
    // its length the music ends. Fails with FMOD_ERR_INVALID_PARAM (a unit
    // other than milliseconds), FMOD_ERR_INVALID_HANDLE (music ended, stopped
    // or taken over) or FMOD_ERR_UNSUPPORTED (the format cannot seek).
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT unit);

    // Holds (true) or resumes (false) the music, and its position with it.
    // Fails with FMOD_ERR_INVALID_HANDLE when the music was stopped or taken
    // over.
    FMOD_RESULT setPaused(bool paused);

    // Writes true while the music plays or is paused, false once it has ended,
    // was stopped or was taken over. Fails with FMOD_ERR_INVALID_PARAM (null).
    FMOD_RESULT isPlaying(bool* playing);

private:
    friend class System;
    friend class Sound;

    Channel() = default;
    // True when this channel holds the process's music stream.
    bool holdsMusic() const;

    Sound* mSound = nullptr;  // the sound last started; null before the first play
    bool mMute = false;
};

// A music file opened as a stream. Created by System::createSound.
class Sound {
public:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Writes the music's length in milliseconds. Fails with
    // FMOD_ERR_INVALID_PARAM (null length, a unit other than milliseconds) or
    // FMOD_ERR_UNSUPPORTED when the format does not tell its length (the
    // length written is then 0).
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT unit);

    // Stops the music when it plays this sound, closes the file and frees the
    // sound; the pointer is invalid afterwards. Always succeeds.
    FMOD_RESULT release();

private:
    friend class System;
    friend class Channel;
    friend struct std::default_delete<Sound>;
    struct Stream;  // the decoder, private to the sources

    Sound(System& system, std::unique_ptr<Stream> stream, unsigned int length, bool lengthKnown);
    ~Sound();

    System& mSystem;
    std::unique_ptr<Stream> mStream;
    unsigned int mLength;  // milliseconds
    bool mLengthKnown;
};

// The audio system: the output device, the sounds it opens and its channel.
// Created by FMOD_System_Create, freed by release().
class System {
public:
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Writes FMOD_VERSION. Fails with FMOD_ERR_INVALID_PARAM (null).
    FMOD_RESULT getVersion(unsigned int* version);

    // Opens the audio output for at least one channel: the machine's normal
    // output, or, when none can be opened, SDL's silent "dummy" output, which
    // plays at real-time speed all the same (SDL_AUDIODRIVER chooses another).
    // Prints nothing: ALSA's own error messages are silenced.
    // flags must be FMOD_INIT_NORMAL; extraDriverData is ignored. Fails with
    // FMOD_ERR_INVALID_PARAM (fewer than 1 channel, unknown flags),
    // FMOD_ERR_INITIALIZED or FMOD_ERR_OUTPUT.
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData);

    // Writes the output that init opened: FMOD_OUTPUTTYPE_NOSOUND when it is
    // SDL's silent one (no device opened, or SDL_AUDIODRIVER asked for
    // "dummy"). Fails with FMOD_ERR_INVALID_PARAM (null) or
    // FMOD_ERR_UNINITIALIZED.
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);

    // Opens a music file (Ogg Vorbis, MP3, FLAC, WAV, tracker modules, ...)
    // to be streamed from it, and writes the new sound; exInfo must be null.
    // Fails with FMOD_ERR_INVALID_PARAM (null name or sound, an exInfo),
    // FMOD_ERR_UNINITIALIZED, or FMOD_ERR_FILE when the file is missing or
    // cannot be decoded (*sound is left as it was).
    FMOD_RESULT createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exInfo,
                            Sound** sound);

    // Starts a sound from its beginning on the system's one channel (index 0
    // or FMOD_CHANNEL_FREE), replacing what played before, paused or not, and
    // writes the channel unless channel is null. Fails with
    // FMOD_ERR_INVALID_PARAM (null sound, another channel index),
    // FMOD_ERR_UNINITIALIZED or FMOD_ERR_INVALID_HANDLE (a sound of another
    // system).
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelId, Sound* sound, bool paused,
                          Channel** channel);

    // Per-frame housekeeping: notices music that stopped behind the channel's
    // back. Fails with FMOD_ERR_UNINITIALIZED.
    FMOD_RESULT update();

    // Stops this system's music and gives up the audio output; the sounds stay
    // until released. Closing a closed system does nothing. Always succeeds.
    FMOD_RESULT close();

    // Closes the system, frees the sounds not yet released and the system
    // itself; every pointer from it is invalid afterwards. Always succeeds.
    FMOD_RESULT release();

private:
    friend FMOD_RESULT(::FMOD_System_Create)(System** system);
    friend class Sound;

    System() = default;
    ~System();

    bool mInitialised = false;
    Channel mChannel;
    std::vector<std::unique_ptr<Sound>> mSounds;  // created and not yet released
};

}  // namespace FMOD

#endif
