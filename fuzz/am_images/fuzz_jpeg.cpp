// Feeds arbitrary bytes to the JPEG decoder: it must throw norvane::Exception
// or decode, never crash, read outside the buffer or leak.
#include "norvane/am_codec.h"   // the codecs under test
#include "norvane/am_image.h"   // ImageObject, Image, ImageManager
#include "norvane/exception.h"  // norvane::Exception and its messages

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, uint64_t

namespace {

// True when any frame header (an SOFn marker) claims a giant picture:
// decoding it would only measure the machine's memory. Every marker in the
// input counts, not only those reached by walking the segment lengths: the
// decoder skips bytes that are no marker (a zero-length APP0, say) and finds
// the frame header behind them.
bool claimsGiantPicture(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 9 <= size; ++at) {
        const uint8_t marker = data[at + 1];
        if (data[at] == 0xFF && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
            marker != 0xC8 && marker != 0xCC) {
            const uint64_t height = uint64_t(data[at + 5]) << 8 | data[at + 6];
            const uint64_t width = uint64_t(data[at + 7]) << 8 | data[at + 8];
            if (width * height > (uint64_t(1) << 22)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (claimsGiantPicture(data, size)) {
        return 0;
    }
    norvane::am::ImageCodecJPEG codec;
    norvane::am::ImageObject image(nullptr, "fuzz.jpg");
    try {
        codec.decode(data, static_cast<uint32_t>(size), image);
    } catch (const norvane::Exception&) {
    }
    return 0;
}
