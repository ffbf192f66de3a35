// The power-of-two rescale on arbitrary pictures: bytes 1 and 3 give the
// source's width and height (1 to 256 pixels each; bytes 0 and 2 are unused,
// which keeps the seeds' layout), bytes 4 and 5 how far the destination grows
// past the next power of two on each side (0 for the texture upload's own
// case), the rest the source's pixels, repeated. Every destination pixel must
// be copied from inside the source, the first one from its first pixel; a
// destination of the source's own size is a plain copy.
#include "dis_texture_scale.h"  // display::nextPowerOfTwo, display::rescaleNearest
#include "fill_repeating.h"     // fillRepeating: the pixels from the input

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <cstdlib>  // abort
#include <cstring>  // memcmp
#include <vector>   // the source picture

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return 0;
    }
    using norvane::display::nextPowerOfTwo;
    const int width = data[1] + 1;
    const int height = data[3] + 1;
    // A grow byte of 255 keeps the source's own size.
    const int destWidth = data[4] == 255 ? width : nextPowerOfTwo(width) + data[4] % 64;
    const int destHeight = data[5] == 255 ? height : nextPowerOfTwo(height) + data[5] % 64;
    // Exactly the source's size, so that AddressSanitizer sees any read past it.
    std::vector<unsigned char> source(static_cast<std::size_t>(width) * height * 4);
    fillRepeating(source, data + 6, size - 6);
    const auto dest =
        norvane::display::rescaleNearest(source.data(), width, height, destWidth, destHeight);
    const bool sameSize = destWidth == width && destHeight == height;
    if (std::memcmp(dest.get(), source.data(), sameSize ? source.size() : 4) != 0) {
        std::abort();
    }
    return 0;
}
