// Feeds arbitrary bytes to the PNG decoder: it must throw norvane::Exception
// or decode, never crash, read outside the buffer or leak. The mutator gives
// every mutant valid chunk CRCs, or nearly every run would end at the first
// CRC check instead of in the decoder's own paths.
#include "norvane/am_codec.h"   // the codecs under test
#include "norvane/am_image.h"   // ImageObject, Image, ImageManager
#include "norvane/exception.h"  // norvane::Exception and its messages

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, uint64_t

#include <zlib.h>  // crc32: the chunk checksums

namespace {

std::uint64_t be32(const std::uint8_t* at) {
    return std::uint64_t(at[0]) << 24 | std::uint64_t(at[1]) << 16 | std::uint64_t(at[2]) << 8 |
           at[3];
}

// Rewrites the CRC of every whole chunk after the 8-byte signature to match
// its type and data; a chunk cut short by the end of the input stays as it is.
void fixChunkCrcs(std::uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::uint64_t length = be32(data + at);
        if (length > size - at - 12) {
            return;
        }
        const std::size_t crcAt = at + 8 + static_cast<std::size_t>(length);
        const uLong crc = crc32(crc32(0, Z_NULL, 0), data + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) {
            data[crcAt + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        }
        at = crcAt + 4;
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int /*seed*/) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    fixChunkCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A header that claims a giant picture only measures the machine's memory:
    // skip it (IHDR is always the first chunk, its width and height at 16).
    if (size >= 24 && be32(data + 16) * be32(data + 20) > (std::uint64_t(1) << 22)) {
        return 0;
    }
    norvane::am::ImageCodecPNG codec;
    norvane::am::ImageObject image(nullptr, "fuzz.png");
    try {
        codec.decode(data, static_cast<std::uint32_t>(size), image);
    } catch (const norvane::Exception&) {
    }
    return 0;
}
