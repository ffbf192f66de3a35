/*
 * Gives codecs a default of no encoding (canEncode and encode both false) unless a codec overrides
 * them; the TGA codec throws on every decode.
 */
#include "norvane/am_codec.h"

#include "norvane/exception.h"  // norvane::Exception: the TGA refusal

namespace norvane {
namespace am {

ImageCodec::~ImageCodec() = default;

// Writes nothing to the output pointers; the false return is the only signal that no bytes were
// produced.
bool ImageCodec::encode(void**, int*, ImageObject&) {
    return false;
}

bool ImageCodec::canEncode() {
    return false;
}

void ImageCodecTGA::decode(const void*, uint32_t, ImageObject&) {
    throw Exception("[ImageCodec] TGA-reader is not done yet!");
}

std::string ImageCodecTGA::getExtension() {
    return "tga";
}

}  // namespace am
}  // namespace norvane
