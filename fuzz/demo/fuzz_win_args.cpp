// The Windows entry point's argument splitting on arbitrary program paths and
// command lines: argv[0] is the path and argv[1] the command line's first
// word, each cut to its buffer; argv[2] is null.
#include "win_args.h"  // vexmoor::buildWinArgs, vexmoor::WinArgs

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <cstdlib>  // abort
#include <cstring>  // strlen, strcspn, strncmp
#include <string>   // the two strings, terminated

namespace {

// True when `word` is `text` cut to at most `limit` characters and before its
// first blank when `stopAtBlank`.
bool isLeadOf(const char* word, const char* text, std::size_t limit, bool stopAtBlank) {
    std::size_t length = std::strlen(text);
    if (length > limit) {
        length = limit;
    }
    if (stopAtBlank) {
        const std::size_t blank = std::strcspn(text, " \t");
        length = blank < length ? blank : length;
    }
    return std::strlen(word) == length && std::strncmp(word, text, length) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte: where the path ends (its low 7 bits, scaled) and, in
    // its top bit, a null command line.
    const std::size_t split = (data[0] & 0x7F) * (size - 1) / 127 + 1;
    const std::string module(reinterpret_cast<const char*>(data) + 1, split - 1);
    const std::string line(reinterpret_cast<const char*>(data) + split, size - split);
    const bool nullLine = (data[0] & 0x80) != 0;

    static norvane::vexmoor::WinArgs args;
    norvane::vexmoor::buildWinArgs(args, module.c_str(), nullLine ? nullptr : line.c_str());
    const bool right =
        args.mArgv[0] == args.mModulePath && args.mArgv[1] == args.mCommandLine &&
        args.mArgv[2] == nullptr &&
        isLeadOf(args.mArgv[0], module.c_str(), sizeof(args.mModulePath) - 1, false) &&
        isLeadOf(args.mArgv[1], nullLine ? "" : line.c_str(), sizeof(args.mCommandLine) - 1, true);
    if (!right) {
        std::abort();
    }
    return 0;
}
