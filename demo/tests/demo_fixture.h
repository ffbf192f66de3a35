// Helpers shared by the demonstration's tests: a temporary working directory
// and whole-file reading and writing.
#ifndef VEXMOOR_TEST_DEMO_FIXTURE_H
#define VEXMOOR_TEST_DEMO_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>  // sin for the tone
#include <cstdint>
#include <cstdlib>     // mkdtemp
#include <filesystem>  // temporary directories, cwd
#include <fstream>     // reading and writing whole files
#include <sstream>     // reading whole files
#include <string>

namespace vexmoor_test {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirelon-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        mPath = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(mPath / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(mPath / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(mPath / name); }

private:
    std::filesystem::path mPath;
};

// Runs a test inside a temporary working directory (the application reads
// and writes its files relative to it) and returns to the old one afterwards.
class InTempDir : public ::testing::Test {
protected:
    InTempDir() : mOldCwd(std::filesystem::current_path()) {
        std::filesystem::current_path(mDir.path());
    }
    ~InTempDir() override { std::filesystem::current_path(mOldCwd); }

    TempDir mDir;

private:
    std::filesystem::path mOldCwd;
};

// A 16-bit mono WAV of a quiet tone, `seconds` long.
inline std::string toneWav(double seconds) {
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    std::string wav;
    auto u32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            wav.push_back(static_cast<char>(v >> (8 * i)));
        }
    };
    auto u16 = [&wav](std::uint16_t v) {
        wav.push_back(static_cast<char>(v));
        wav.push_back(static_cast<char>(v >> 8));
    };
    wav += "RIFF";
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(
            4000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate))));
    }
    return wav;
}

}  // namespace vexmoor_test

#endif
