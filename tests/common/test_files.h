// Files for tests: a temporary directory, a working-directory switch and
// 16-bit PCM WAV files, shared by every component's tests.
#ifndef NORVANE_TESTS_TEST_FILES_H
#define NORVANE_TESTS_TEST_FILES_H

#include <gtest/gtest.h>  // ADD_FAILURE when a directory cannot be made

#include "test_platform.h"  // testplatform::makeTempDir

#include <cstdint>     // fixed-width WAV header fields and samples
#include <filesystem>  // temporary directory, removal, working directory
#include <fstream>     // whole-file reads and writes
#include <sstream>     // whole-file reads
#include <string>      // paths and contents
#include <vector>      // interleaved samples

namespace testfiles {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "norvane")
        : mPath(testplatform::makeTempDir(prefix)) {
        if (mPath.empty()) {
            ADD_FAILURE() << "no temporary directory could be made for " << prefix;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(mPath / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(mPath / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(mPath / name); }

private:
    std::filesystem::path mPath;
};

// Makes a directory the working directory while it lives.
class WorkingDir {
public:
    explicit WorkingDir(const std::filesystem::path& dir) : mOld(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDir() {
        std::error_code ignored;
        std::filesystem::current_path(mOld, ignored);
    }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::filesystem::path mOld;
};

// The bytes of a 16-bit PCM WAV file holding `samples`, interleaved by channel.
inline std::string pcm16Wav(std::uint32_t rate, std::uint16_t channels,
                            const std::vector<std::int16_t>& samples) {
    std::string wav;
    auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            wav.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    wav += "RIFF";
    put(36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);  // bytes per second
    put(channels * 2, 2);         // bytes per frame
    put(16, 2);
    wav += "data";
    put(dataBytes, 4);
    for (std::int16_t sample : samples) {
        put(static_cast<std::uint16_t>(sample), 2);
    }
    return wav;
}

}  // namespace testfiles

#endif
