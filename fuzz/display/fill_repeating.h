// Pictures for the display targets, made from however many bytes a run has.
#ifndef NORVANE_FUZZ_FILL_REPEATING_H
#define NORVANE_FUZZ_FILL_REPEATING_H

#include <algorithm>  // std::min
#include <cstddef>    // size_t
#include <cstdint>    // uint8_t
#include <cstring>    // memcpy
#include <vector>     // the picture

// Fills `pixels` with `bytes` over and over (zeros when there are none).
inline void fillRepeating(std::vector<unsigned char>& pixels, const std::uint8_t* bytes,
                          std::size_t count) {
    if (count == 0) {
        return;
    }
    for (std::size_t at = 0; at < pixels.size(); at += count) {
        std::memcpy(pixels.data() + at, bytes, std::min(count, pixels.size() - at));
    }
}

#endif
