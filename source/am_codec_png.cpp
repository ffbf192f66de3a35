// PNG decoding and encoding in memory through libpng.
//
// libpng reports errors by longjmp to the point set with setjmp on its
// png_jmpbuf. Each setjmp lives in a small function of its own that holds no
// object with a destructor, and the callbacks libpng calls hold none either,
// so the jump skips nothing; the exception is thrown once control is back in
// C++ frames, never through libpng's.
#include "norvane/am_codec.h"

#include "norvane/am_image.h"   // ImageObject: what is decoded and encoded
#include "norvane/exception.h"  // norvane::Exception: decoding failures

#include <png.h>  // libpng: the decoder and encoder

#include <csetjmp>  // setjmp: where libpng's errors come back to
#include <cstring>  // memcpy: handing bytes to libpng
#include <memory>   // std::unique_ptr: the decoded pixels
#include <new>      // std::nothrow, std::bad_alloc: buffers too large for memory
#include <vector>   // std::vector: the rows, the encoded stream and the RGBA copy

namespace norvane {
namespace am {

namespace {

// The read position in an encoded PNG during one decode.
struct PngMemoryReader {
    const unsigned char* data;
    uint32_t size;
    uint32_t position;  // the 8 signature bytes are checked before libpng reads
};

// libpng's read function: copies from memory, and fails rather than reading
// past the end of the buffer.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->position) {
        png_error(png, "Read Error");
    }
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += static_cast<uint32_t>(length);
}

// Reads the chunks up to the image data; false when libpng failed.
bool readHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    return true;
}

// The two layouts the decoder takes: 8-bit RGB and 8-bit RGBA.
bool isTaken(int depth, int colorType) {
    return depth == 8 && (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA);
}

// Sets libpng up to deliver the rows as png_read_png does, with interlacing
// resolved, and when `toBgra` as the image holds them: B, G, R, A. False when
// libpng failed.
bool prepareRows(png_structp png, png_infop info, bool toBgra) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    if (toBgra) {
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);  // only where there is no alpha
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Reads every row and then the chunks after the image data, as png_read_png
// does. False when libpng failed.
bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

[[noreturn]] void throwDecodingError() {
    throw Exception("[loadPNG] Error when decoding png-file!");
}

// Destroys the read structures on every way out of a decode.
struct PngReadGuard {
    png_structp png;
    png_infop info;
    ~PngReadGuard() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng's write function: appends to the stream. Running out of memory
// becomes a libpng error once the C++ exception is over.
void appendToStream(png_structp png, png_bytep bytes, png_size_t length) {
    auto* stream = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        stream->insert(stream->end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) {
        png_error(png, "Out of memory");
    }
}

void flushNothing(png_structp) {}

// Writes header, rows and end of an 8-bit RGBA image; false when libpng failed.
bool writeWholeImage(png_structp png, png_infop info, int width, int height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Destroys the write structures on every way out of an encode.
struct PngWriteGuard {
    png_structp png;
    png_infop info;
    ~PngWriteGuard() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

void ImageCodecPNG::decode(const void* data, uint32_t size, ImageObject& image) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        throw Exception("[loadPNG] Not a png-file! Header is wrong!");
    }
    PngMemoryReader reader{bytes, size, 8};

    // No error or warning functions of our own: libpng prints its messages on
    // stderr and jumps back to the setjmp point on an error.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        throw Exception("[loadPNG] Could not setup libpng (pngstruct)!");
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw Exception("[loadPNG] Could not setup libpng (pnginfo)!");
    }
    PngReadGuard guard{png, info};

    png_set_read_fn(png, &reader, readFromMemory);
    png_set_sig_bytes(png, 8);
    // Only the pixels are used, so every ancillary chunk is skipped unread.
    // libpng would otherwise buffer (and zero) a chunk at the length its
    // header claims, up to 2 GB, before noticing that the data is not there.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (!readHeader(png, info)) {
        throwDecodingError();
    }
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    // The whole image is read before its format is judged, so that damaged
    // data is reported as such whatever the format. The rows point into one
    // allocation, the image's own pixels when the format is taken; failing to
    // allocate is a decoding error, as when libpng allocates its rows itself.
    if (!prepareRows(png, info, isTaken(depth, colorType))) {
        throwDecodingError();
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[rowBytes * height]);
    if (!pixels) {
        throwDecodingError();
    }
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels.get() + y * rowBytes;
    }
    if (!readRows(png, info, rows.data())) {
        throwDecodingError();
    }
    if (depth == 8 && colorType == PNG_COLOR_TYPE_GRAY) {
        throw Exception("[loadPNG] No support for grayscale images yet");
    }
    if (!isTaken(depth, colorType)) {
        throw Exception("[loadPNG] Bad color format of image (type %d, %d bits per channel)",
                        colorType, depth);
    }
    image.setData(std::move(pixels), static_cast<int>(width), static_cast<int>(height));
}

bool ImageCodecPNG::encode(void** data, int* size, ImageObject& image) {
    int width = 0;
    int height = 0;
    const unsigned char* pixels = image.getWriteData(width, height);

    // libpng takes R, G, B, A; the image holds B, G, R, A.
    const size_t count = size_t(width) * size_t(height);
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count * 4; i += 4) {
        rgba[i + 0] = pixels[i + 2];
        rgba[i + 1] = pixels[i + 1];
        rgba[i + 2] = pixels[i + 0];
        rgba[i + 3] = pixels[i + 3];
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[y] = rgba.data() + size_t(y) * size_t(width) * 4;
    }
    std::vector<unsigned char> stream;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    {
        PngWriteGuard guard{png, info};
        png_set_write_fn(png, &stream, appendToStream, flushNothing);
        if (!writeWholeImage(png, info, width, height, rows.data())) {
            return false;
        }
    }
    if (stream.size() > size_t(INT32_MAX)) {
        return false;
    }
    char* out = new char[stream.size()];
    std::memcpy(out, stream.data(), stream.size());
    *data = out;
    *size = static_cast<int>(stream.size());
    return true;
}

std::string ImageCodecPNG::getExtension() {
    return "png";
}

bool ImageCodecPNG::canEncode() {
    return true;
}

}  // namespace am
}  // namespace norvane
