// The settings reader and its rewrite on arbitrary bytes: the bytes become
// setup.local.xml, which is read and applied, written back and read again.
// Errors of the XML parser are expected; crashes, leaks and hangs are not.
// The writer escapes nothing, so a rewrite need not read back as the document
// it was written from (`<demo><demo/>...` ends the root at the inner tag);
// one that reads back with the same elements must give the settings it was
// written from.
//
// The settings code is the program's own (vexmoor_setup.cpp, compiled in);
// the application's other members are replaced below, so that a `display`
// or `music` element opens no window and no sound.
#include "vexmoor.h"  // vexmoor::Vexmoor: loadSetup, saveSetup and the fields

#include <norvane/dis_display.h>  // display::DisplayGL, complete for the destructor
#include <norvane/exception.h>    // norvane::Exception from the XML parser
#include <norvane/xml_parser.h>   // xml::XmlParser: does the rewrite read back

#include <cstddef>     // size_t
#include <cstdint>     // uint8_t
#include <cstdio>      // snprintf, fopen/fwrite: the settings file
#include <climits>     // PATH_MAX
#include <cstdlib>     // atof, abort, atexit, mkdtemp
#include <cstring>     // strncmp: the fuzzer's flags
#include <filesystem>  // remove_all: the work directory at exit
#include <string>      // paths and numbers as written
#include <vector>      // the fuzzer's arguments with the crash file prefix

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

// The work directory, made at the first call and removed at exit; empty when
// it could not be made.
const std::string& workDirectory() {
    static const std::string path = makeWorkDirectory();
    return path;
}

void removeWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory(), ignored);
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

// How many elements of each kind that the settings are read from the root of
// `text` holds (time, display, music, osd, script); empty when it does not
// parse.
std::string settingsElements(const char* text, std::size_t size) {
    norvane::xml::XmlParser document;
    try {
        document.parse(text, static_cast<std::uint32_t>(size));
    } catch (const norvane::Exception&) {
        return std::string();
    }
    std::string counts;
    for (const char* kind : {"time", "display", "music", "osd", "script"}) {
        norvane::xml::XmlParser::Iterator it = document.getChildren(kind);
        int count = 0;
        while (++it) {
            ++count;
        }
        counts += std::to_string(count) + ' ';
    }
    return counts;
}

// Whether the rewrite in setup.local.xml reads back with the elements that
// `original` had, a `time` element added when it had none.
bool rewriteReadsBack(const std::uint8_t* original, std::size_t size) {
    std::FILE* in = std::fopen("setup.local.xml", "rb");
    if (in == nullptr) {
        return false;
    }
    std::string rewrite;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) {
        rewrite.append(buffer, got);
    }
    std::fclose(in);
    std::string expected = settingsElements(reinterpret_cast<const char*>(original), size);
    if (expected.compare(0, 2, "0 ") == 0) {
        expected[0] = '1';
    }
    return settingsElements(rewrite.data(), rewrite.size()) == expected;
}

bool writeSettings(const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen("setup.local.xml", "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

}  // namespace

// Crash files are written to the directory a run is in when it fails, which
// is the work directory: an absolute prefix sends them to where the fuzzer
// started, unless the command line names one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const char kFlag[] = "-artifact_prefix=";
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], kFlag, sizeof(kFlag) - 1) == 0) {
            return 0;
        }
    }
    char start[PATH_MAX];
    if (getcwd(start, sizeof(start)) == nullptr) {
        return 0;
    }
    static std::string prefix = std::string(kFlag) + start + "/";
    static std::vector<char*> args(*argv, *argv + *argc);
    args.push_back(&prefix[0]);
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (workDirectory().empty()) {
        std::abort();
    }
    static const int removedAtExit = std::atexit(removeWorkDirectory);
    (void)removedAtExit;
    const InWorkDirectory inWorkDirectory(workDirectory());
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
    if (!rewriteReadsBack(data, size)) {
        return 0;
    }
    Settings second;
    if (!second.load()) {
        std::abort();  // the rewrite parsed a moment ago
    }
    first.roundDelay();
    if (first.persisted() != second.persisted()) {
        std::fprintf(stderr, "rewrite changed the settings: %s became %s\n",
                     first.persisted().c_str(), second.persisted().c_str());
        std::abort();
    }
    return 0;
}
