// The output on ALSA, SDL's driver on Linux, in forked children with ALSA
// configurations of the test's own.
#include "fmod_layer.h"

#include <gtest/gtest.h>

#include "child_process.h"  // testfiles::runInChild: an environment of the test's own
#include "music_support.h"  // writeWav, waitFor, isPlaying
#include "test_files.h"     // testfiles::TempDir

#include <cstdlib>     // setenv, unsetenv
#include <filesystem>  // the size of a recording
#include <string>      // paths

using namespace audiotest;

namespace {

// SDL's ALSA driver opens the device that AUDIODEV names when it is set, else
// ALSA's default: the output is heard when that device works. ALSA is given a
// configuration of the test's own, where one device records to a file and
// there is no default; the sound servers are out of reach.
TEST(MachineOutput, PlaysOnTheDeviceThatSdlOpens) {
    const testfiles::TempDir dir("audio_device");
    const std::string recording = (dir.path() / "recording.raw").string();
    const std::string wav = (dir.path() / "music.wav").string();
    writeWav(wav, 500);
    dir.write("alsa.conf", "pcm.recorder {\n"
                           "    type file\n"
                           "    slave.pcm { type null }\n"
                           "    file \"" +
                               recording +
                               "\"\n"
                               "    format raw\n"
                               "}\n");
    const struct {
        const char* audiodev;  // null: not set
        bool heard;
    } cases[] = {{"recorder", true}, {nullptr, false}, {"nowhere", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.audiodev != nullptr ? c.audiodev : "(AUDIODEV not set)");
        // SDL reads its environment once: each case runs in a process of its own.
        const testfiles::ChildEnd end = testfiles::runInChild([&] {
            unsetenv("SDL_AUDIODRIVER");
            setenv("PULSE_SERVER", "unix:/nonexistent", 1);
            setenv("PIPEWIRE_REMOTE", "/nonexistent", 1);
            setenv("ALSA_CONFIG_PATH", (dir.path() / "alsa.conf").c_str(), 1);
            if (c.audiodev != nullptr) {
                setenv("AUDIODEV", c.audiodev, 1);
            } else {
                unsetenv("AUDIODEV");
            }
            FMOD::System* system = nullptr;
            FMOD::Sound* sound = nullptr;
            FMOD::Channel* channel = nullptr;
            FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND;
            if (FMOD_System_Create(&system) != FMOD_OK ||
                system->init(1, FMOD_INIT_NORMAL, nullptr) != FMOD_OK ||
                system->getOutput(&output) != FMOD_OK ||
                system->createSound(wav.c_str(), kStream, nullptr, &sound) != FMOD_OK ||
                system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK) {
                return 2;
            }
            waitFor(system, [&] { return !isPlaying(channel); });
            system->release();
            return output == FMOD_OUTPUTTYPE_NOSOUND ? 0 : 1;
        });
        EXPECT_EQ(end.code, c.heard ? 1 : 0) << "1: heard, 0: silent output";
        std::error_code absent;
        const std::uintmax_t recorded = std::filesystem::file_size(recording, absent);
        EXPECT_EQ(!absent && recorded >= kRate / 2 * 4, c.heard) << "bytes recorded: " << recorded;
        std::filesystem::remove(recording, absent);
    }
}

}  // namespace
