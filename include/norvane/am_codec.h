// norvane::am image codecs: the interface that turns an image file's bytes
// into an ImageObject and back, and the codecs every ImageManager registers.
#ifndef NORVANE_AM_CODEC_H
#define NORVANE_AM_CODEC_H

#include <cstdint>  // uint32_t: the size of an encoded buffer
#include <string>   // std::string: the extension a codec handles

namespace norvane {
namespace am {

class ImageObject;

// One image file format. Codecs hold no data: every call keeps its state to
// itself, so one codec serves any number of images.
class ImageCodec {
public:
    virtual ~ImageCodec();

    // Decodes `size` bytes at `data` into `image` (width, height and BGRA
    // pixels, top row first). Throws norvane::Exception with the codec's own
    // message when the bytes cannot be decoded; the image keeps no new pixels.
    virtual void decode(const void* data, uint32_t size, ImageObject& image) = 0;

    // Encodes `image` into a new byte array stored in `*data` (the caller frees
    // it with delete[] as char) and its length in `*size`. Returns false and
    // stores nothing when this codec cannot encode it; the base class never can.
    // May throw the image's getWriteData message for an image in a cache.
    virtual bool encode(void** data, int* size, ImageObject& image);

    // The lower-case file extension this codec handles, without the dot.
    virtual std::string getExtension() = 0;

    // True when encode() is implemented; false in the base class.
    virtual bool canEncode();
};

// 8-bit RGB and RGBA PNG files through libpng; encodes RGBA PNG files.
class ImageCodecPNG : public ImageCodec {
public:
    // Throws norvane::Exception with a "[loadPNG]" message for a file that is
    // not a PNG, a damaged or truncated one, or one that is not 8-bit RGB(A).
    void decode(const void* data, uint32_t size, ImageObject& image) override;
    // Returns false when libpng fails; throws "ImageObbject::getWriteData,
    // Access not allowed!" for an image that belongs to an image manager.
    bool encode(void** data, int* size, ImageObject& image) override;
    std::string getExtension() override;  // "png"
    bool canEncode() override;            // true
};

// JPEG files through libjpeg; decodes only.
class ImageCodecJPEG : public ImageCodec {
public:
    // Throws norvane::Exception "Internal jpeglib error; %s" with libjpeg's
    // message on any libjpeg error and on its first warning.
    void decode(const void* data, uint32_t size, ImageObject& image) override;
    std::string getExtension() override;  // "jpg"
};

// Recognises TGA files by their extension and refuses them.
class ImageCodecTGA : public ImageCodec {
public:
    // Always throws "[ImageCodec] TGA-reader is not done yet!".
    void decode(const void* data, uint32_t size, ImageObject& image) override;
    std::string getExtension() override;  // "tga"
};

}  // namespace am
}  // namespace norvane

#endif
