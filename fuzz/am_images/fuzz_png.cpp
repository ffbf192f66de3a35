// Feeds arbitrary bytes to the PNG decoder: it must throw norvane::Exception
// or decode, never crash, read outside the buffer or leak.
#include "norvane/am_codec.h"   // the codecs under test
#include "norvane/am_image.h"   // ImageObject, Image, ImageManager
#include "norvane/exception.h"  // norvane::Exception and its messages

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, uint64_t

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A header that claims a giant picture only measures the machine's memory:
    // skip it (IHDR is always the first chunk, its width and height at 16).
    if (size >= 24) {
        const auto be32 = [&](size_t at) {
            return uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 |
                   uint64_t(data[at + 2]) << 8 | data[at + 3];
        };
        if (be32(16) * be32(20) > (uint64_t(1) << 22)) {
            return 0;
        }
    }
    norvane::am::ImageCodecPNG codec;
    norvane::am::ImageObject image(nullptr, "fuzz.png");
    try {
        codec.decode(data, static_cast<uint32_t>(size), image);
    } catch (const norvane::Exception&) {
    }
    return 0;
}
