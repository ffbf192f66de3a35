// What two processes save when they write one file side by side: each save
// says whose it is and which round, and any mix of two saves shows.
#ifndef NORVANE_TESTS_TWO_WRITERS_H
#define NORVANE_TESTS_TWO_WRITERS_H

#include <cstddef>  // std::size_t
#include <string>   // the saves' bytes

namespace amtest {

// The rounds each writer saves.
constexpr int kWriterRounds = 30;

// One save of a writer, 2 MB: the writer's number and the round in its first
// two bytes, then a block made of both over and over.
inline std::string saveOf(int writer, int round) {
    constexpr std::size_t kSize = 2 << 20;
    std::string block(4093, '\0');  // a length prime to the disk's blocks
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>((i * (2 * writer + 3) + round) >> 2);
    }
    std::string bytes{static_cast<char>(writer), static_cast<char>(round)};
    bytes.reserve(kSize + block.size());
    while (bytes.size() < kSize) {
        bytes += block;
    }
    bytes.resize(kSize);
    return bytes;
}

// True when `bytes` are exactly one whole save of one of the two writers.
inline bool isOneWholeSave(const std::string& bytes) {
    return bytes.size() > 2 && (bytes[0] == 0 || bytes[0] == 1) &&
           bytes == saveOf(bytes[0], static_cast<unsigned char>(bytes[1]));
}

}  // namespace amtest

#endif
