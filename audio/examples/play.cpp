// play <file>: plays a music file to its end, showing the position.
#include "fmod_layer.h"  // the music player

#include <chrono>  // std::chrono::milliseconds, the refresh interval
#include <cstdio>  // std::printf, std::fprintf
#include <thread>  // std::this_thread::sleep_for

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <music file>\n", argv[0]);
        return 2;
    }
    FMOD::System* system = nullptr;
    if (FMOD_System_Create(&system) != FMOD_OK) {
        std::fprintf(stderr, "cannot create the audio system\n");
        return 1;
    }
    FMOD::Sound* sound = nullptr;
    FMOD::Channel* channel = nullptr;
    if (system->init(1, FMOD_INIT_NORMAL, nullptr) != FMOD_OK ||
        system->createSound(argv[1], FMOD_2D | FMOD_SOFTWARE | FMOD_CREATESTREAM, nullptr,
                            &sound) != FMOD_OK ||
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK) {
        std::fprintf(stderr, "cannot play '%s'\n", argv[1]);
        system->release();
        return 1;
    }
    unsigned int length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_MS);
    bool playing = true;
    while (playing) {
        system->update();
        unsigned int position = 0;
        channel->getPosition(&position, FMOD_TIMEUNIT_MS);
        std::printf("\r%7.1f / %.1f s", position / 1000.0, length / 1000.0);
        std::fflush(stdout);
        channel->isPlaying(&playing);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("\n");
    sound->release();
    system->release();
    return 0;
}
