// The power-of-two rescale of textures for OpenGL implementations that take
// only power-of-two sides: nearest-neighbour sampling in 18-bit fixed point,
// free of side effects so that it can be checked on its own.
#ifndef NORVANE_DIS_TEXTURE_SCALE_H
#define NORVANE_DIS_TEXTURE_SCALE_H

#include <cstdint>  // std::uint32_t, std::uint64_t: fixed-point positions
#include <cstring>  // std::memcpy: one 4-byte pixel at a time
#include <memory>   // std::unique_ptr: the rescaled buffer
#include <vector>   // std::vector: the source column of every destination column

namespace norvane {
namespace display {

// True when exactly one of the bits 0 to 30 of `side` is set.
inline bool isPowerOfTwo(int side) {
    return side > 0 && (side & (side - 1)) == 0;
}

// The smallest power of two not below `side` (1 for sides below 1); a side
// that is a power of two keeps its size. `side` must not exceed 2^30.
inline int nextPowerOfTwo(int side) {
    int result = 1;
    while (result < side) {
        result <<= 1;
    }
    return result;
}

// The fixed-point step (18 fractional bits) from one destination pixel to
// the next along a side: the source side over the destination side, the
// division in single precision and truncated, as the upload always did.
inline std::uint32_t rescaleStep(int sourceSide, int destSide) {
    const float scaled = static_cast<float>(static_cast<std::uint64_t>(sourceSide) << 18);
    return static_cast<std::uint32_t>(scaled / static_cast<float>(destSide));
}

// `source` (sourceWidth x sourceHeight pixels of 4 bytes, rows without gaps)
// resampled to destWidth x destHeight by nearest neighbour: destination
// pixel (c, r) is source pixel ((c * stepX) >> 18, (r * stepY) >> 18). No
// pixels are blended. The destination must be at least as large as the
// source along both sides, which keeps every sample inside the source; an
// empty source gives transparent black.
inline std::unique_ptr<unsigned char[]> rescaleNearest(const unsigned char* source, int sourceWidth,
                                                       int sourceHeight, int destWidth,
                                                       int destHeight) {
    const std::size_t destBytes = static_cast<std::size_t>(destWidth) * destHeight * 4;
    std::unique_ptr<unsigned char[]> dest(new unsigned char[destBytes]());
    if (source == nullptr || sourceWidth <= 0 || sourceHeight <= 0) {
        return dest;
    }
    const std::uint32_t stepX = rescaleStep(sourceWidth, destWidth);
    const std::uint32_t stepY = rescaleStep(sourceHeight, destHeight);
    // 64-bit positions: the products exceed 32 bits once a side reaches 2^14.
    std::vector<std::size_t> columns(static_cast<std::size_t>(destWidth));
    std::uint64_t u = 0;
    for (std::size_t c = 0; c < columns.size(); ++c, u += stepX) {
        columns[c] = static_cast<std::size_t>(u >> 18);
    }
    unsigned char* out = dest.get();
    std::uint64_t v = 0;
    for (int r = 0; r < destHeight; ++r, v += stepY) {
        const unsigned char* row =
            source + static_cast<std::size_t>(v >> 18) * static_cast<std::size_t>(sourceWidth) * 4;
        for (std::size_t column : columns) {
            std::memcpy(out, row + column * 4, 4);
            out += 4;
        }
    }
    return dest;
}

}  // namespace display
}  // namespace norvane

#endif
