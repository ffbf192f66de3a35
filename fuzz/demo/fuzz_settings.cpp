// The settings reader and its rewrite on arbitrary bytes: the bytes become
// setup.local.xml, which is read and applied, written back and read again.
// Errors of the XML parser are expected (the writer escapes nothing, so a
// rewrite need not read back); crashes, leaks and hangs are not, and a
// rewrite that reads back must give the settings it was written from.
//
// The settings code is the program's own (vexmoor_setup.cpp, compiled in);
// the application's other members are replaced below, so that a `display`
// or `music` element opens no window and no sound.
#include "vexmoor.h"  // vexmoor::Vexmoor: loadSetup, saveSetup and the fields

#include <norvane/dis_display.h>  // display::DisplayGL, complete for the destructor
#include <norvane/exception.h>    // norvane::Exception from the XML parser

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <cstdio>   // snprintf, fopen/fwrite: the settings file
#include <cstdlib>  // atof, abort, mkdtemp
#include <string>   // paths and numbers as written

#include <fcntl.h>   // open: the directory to go back to
#include <unistd.h>  // chdir, fchdir: into the private directory and back

namespace norvane {
namespace vexmoor {

Vexmoor::Vexmoor() = default;
Vexmoor::~Vexmoor() = default;

void Vexmoor::openDisplay(int /*width*/, int /*height*/, bool /*fullscreen*/,
                          const std::string& /*title*/) {}

// As when the music file does not open: the run goes on without music.
void Vexmoor::loadMusic(const char* /*filename*/) {}

void Vexmoor::onFrame() {}

int Vexmoor::onKeyDown(display::InputEvent* /*event*/) {
    return 0;
}

}  // namespace vexmoor
}  // namespace norvane

namespace {

// The application with its settings in reach.
class Settings : public norvane::vexmoor::Vexmoor {
public:
    // Reads the settings; false when the parser refused them.
    bool load() {
        try {
            loadSetup();
            return true;
        } catch (const norvane::Exception&) {
            return false;
        }
    }

    // The settings a rewrite keeps, as it writes them.
    std::string persisted() const {
        char text[256];
        std::snprintf(text, sizeof(text), "%s %.2f %d %d %d %d %d %.2f",
                      mSetupLoaded ? "demo" : "-", mStart, mLoop, mMute && !mNoSound, mNoSound,
                      mOsdShow, mOsdLocation, mOsdDelay);
        return text;
    }

    // What the next reading of this object's rewrite gives for the delay: the
    // text "%.2f" wrote, read back, 0 becoming 2.
    void roundDelay() {
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f", mOsdDelay);
        mOsdDelay = static_cast<float>(std::atof(text));
        if (mOsdDelay == 0.0f) {
            mOsdDelay = 2.0f;
        }
    }

    using Vexmoor::saveSetup;
};

// A directory of its own, in memory where there is one: every run writes
// there. Empty when it cannot be made.
std::string makeWorkDirectory() {
    char path[] = "/dev/shm/fuzz_settings_XXXXXX";
    char fallback[] = "/tmp/fuzz_settings_XXXXXX";
    const char* dir = mkdtemp(path);
    if (dir == nullptr) {
        dir = mkdtemp(fallback);
    }
    if (dir == nullptr) {
        return std::string();
    }
    // The script that the seeds name, so that their `script` elements load.
    const std::string script = std::string(dir) + "/timeline.xml";
    std::FILE* out = std::fopen(script.c_str(), "wb");
    if (out == nullptr) {
        return std::string();
    }
    std::fputs("<script><effect name=\"clear\" start=\"0\" end=\"10\"/></script>\n", out);
    return std::fclose(out) == 0 ? dir : std::string();
}

// The settings are read from the working directory; the fuzzer's own paths
// (corpus, crash files) are relative to the one it started in, so each run
// goes there and back.
class InWorkDirectory {
public:
    explicit InWorkDirectory(const std::string& dir) : mOld(open(".", O_RDONLY | O_CLOEXEC)) {
        if (mOld < 0 || chdir(dir.c_str()) != 0) {
            std::abort();
        }
    }
    ~InWorkDirectory() {
        if (fchdir(mOld) != 0) {
            std::abort();
        }
        close(mOld);
    }
    InWorkDirectory(const InWorkDirectory&) = delete;
    InWorkDirectory& operator=(const InWorkDirectory&) = delete;

private:
    int mOld;  // the directory to go back to
};

bool writeSettings(const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen("setup.local.xml", "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string workDirectory = makeWorkDirectory();
    if (workDirectory.empty()) {
        std::abort();
    }
    const InWorkDirectory inWorkDirectory(workDirectory);
    if (!writeSettings(data, size)) {
        return 0;
    }
    Settings first;
    if (!first.load()) {
        return 0;
    }
    try {
        first.saveSetup();
    } catch (const norvane::Exception&) {
        std::abort();  // the same text parsed a moment ago
    }
    Settings second;
    if (!second.load()) {
        return 0;
    }
    first.roundDelay();
    if (first.persisted() != second.persisted()) {
        std::fprintf(stderr, "rewrite changed the settings: %s became %s\n",
                     first.persisted().c_str(), second.persisted().c_str());
        std::abort();
    }
    return 0;
}
