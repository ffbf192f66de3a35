// Feeds arbitrary bytes to the JPEG decoder: it must throw norvane::Exception
// or decode, never crash, read outside the buffer or leak.
#include "norvane/am_codec.h"   // the codecs under test
#include "norvane/am_image.h"   // ImageObject, Image, ImageManager
#include "norvane/exception.h"  // norvane::Exception and its messages

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, uint64_t

namespace {

// True when the frame header, found by walking the marker segments from the
// start as the decoder does, claims a giant picture: decoding it would only
// measure the machine's memory.
bool claimsGiantPicture(const uint8_t* data, size_t size) {
    size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (at + 9 > size) {
                return false;
            }
            const uint64_t height = uint64_t(data[at + 5]) << 8 | data[at + 6];
            const uint64_t width = uint64_t(data[at + 7]) << 8 | data[at + 8];
            return width * height > (uint64_t(1) << 22);
        }
        at += 2 + (size_t(data[at + 2]) << 8 | data[at + 3]);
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
