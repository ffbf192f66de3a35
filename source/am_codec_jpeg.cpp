// JPEG decoding from memory through libjpeg (the 6b interface).
//
// libjpeg's error manager must not return from error_exit, and a C++
// exception must not cross libjpeg's C frames. So output_message keeps the
// message, destroys the decompressor and longjmps back to the jump point set
// in a small function of ours that holds no object with a destructor; the
// decoder then throws the kept message from C++.
#include "norvane/am_codec.h"

#include "norvane/am_image.h"   // ImageObject: what is decoded
#include "norvane/exception.h"  // norvane::Exception: decoding failures

#include <cstdio>  // FILE, which jpeglib.h names without including it

#include <jerror.h>   // JWRN_JPEG_EOF and WARNMS: the end-of-data warning
#include <jpeglib.h>  // libjpeg: the decompressor

#include <csetjmp>  // setjmp/longjmp: the way back out of libjpeg
#include <memory>   // std::unique_ptr: the decoded rows and the image's pixels
#include <vector>   // std::vector: the row pointers libjpeg writes through

namespace norvane {
namespace am {

namespace {

// The state of one decode: the source and error managers libjpeg calls back.
struct JpegMemorySource {
    jpeg_source_mgr source;
    const JOCTET* data;
    uint32_t size;
    jpeg_error_mgr error;
    jpeg_decompress_struct* decompressor;
    std::jmp_buf jump;              // where output_message returns to
    char message[JMSG_LENGTH_MAX];  // libjpeg's formatted message, for the exception
};

JpegMemorySource* stateOf(j_common_ptr cinfo) {
    return static_cast<JpegMemorySource*>(cinfo->client_data);
}

void initSource(j_decompress_ptr) {}

// Called only once the whole buffer is consumed: the data ended early.
boolean fillInputBuffer(j_decompress_ptr cinfo) {
    static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = endOfImage;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* source = cinfo->src;
    if (static_cast<unsigned long>(count) <= source->bytes_in_buffer) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= static_cast<size_t>(count);
    } else {
        source->next_input_byte += source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        fillInputBuffer(cinfo);
    }
}

void termSource(j_decompress_ptr) {}

// Every error, and the first warning, ends here: keep the text, free
// libjpeg's memory and jump back to the decoder.
void outputMessage(j_common_ptr cinfo) {
    JpegMemorySource* state = stateOf(cinfo);
    (*cinfo->err->format_message)(cinfo, state->message);
    jpeg_destroy(cinfo);
    std::longjmp(state->jump, 1);
}

void errorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
}

#ifdef JCS_ALPHA_EXTENSIONS
// libjpeg-turbo writes B, G, R, A (alpha 255) itself, with the same colour
// conversion as for RGB: the rows it decodes are the image's pixels.
constexpr J_COLOR_SPACE kOutputSpace = JCS_EXT_BGRA;
constexpr size_t kOutputBytes = 4;

std::unique_ptr<unsigned char[]> toBgra(std::unique_ptr<JSAMPLE[]> decoded, size_t) {
    return decoded;
}
#else
// Plain libjpeg decodes to R, G, B; a second pass makes B, G, R, A of it.
constexpr J_COLOR_SPACE kOutputSpace = JCS_RGB;
constexpr size_t kOutputBytes = 3;

std::unique_ptr<unsigned char[]> toBgra(std::unique_ptr<JSAMPLE[]> decoded, size_t count) {
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[count * 4]);
    const JSAMPLE* in = decoded.get();
    for (unsigned char* out = pixels.get(); out != pixels.get() + count * 4; in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
    }
    return pixels;
}
#endif

// Creates the decompressor, reads the header and starts decompression to the
// output colour space. False when libjpeg reported an error or a warning.
bool startDecompress(JpegMemorySource* state) {
    if (setjmp(state->jump) != 0) {
        return false;
    }
    jpeg_create_decompress(state->decompressor);
    state->decompressor->src = &state->source;
    jpeg_read_header(state->decompressor, TRUE);
    state->decompressor->out_color_space = kOutputSpace;
    jpeg_start_decompress(state->decompressor);
    return true;
}

// Decodes every row into `rows` and finishes decompression. False when
// libjpeg reported an error or a warning.
bool readAllRows(JpegMemorySource* state, JSAMPARRAY rows) {
    if (setjmp(state->jump) != 0) {
        return false;
    }
    jpeg_decompress_struct* d = state->decompressor;
    while (d->output_scanline < d->output_height) {
        jpeg_read_scanlines(d, rows + d->output_scanline, d->output_height - d->output_scanline);
    }
    jpeg_finish_decompress(d);
    return true;
}

// Destroys the decompressor on every way out of a decode; harmless when
// output_message has destroyed it already.
struct DecompressorGuard {
    jpeg_decompress_struct* decompressor;
    ~DecompressorGuard() { jpeg_destroy_decompress(decompressor); }
};

}  // namespace

void ImageCodecJPEG::decode(const void* data, uint32_t size, ImageObject& image) {
    // Zeroed, so that destroying it is safe even when creation itself failed.
    jpeg_decompress_struct decompressor{};
    JpegMemorySource state{};
    state.data = static_cast<const JOCTET*>(data);
    state.size = size;
    state.source.next_input_byte = state.data;
    state.source.bytes_in_buffer = size;
    state.source.init_source = initSource;
    state.source.fill_input_buffer = fillInputBuffer;
    state.source.skip_input_data = skipInputData;
    state.source.resync_to_restart = jpeg_resync_to_restart;
    state.source.term_source = termSource;
    state.decompressor = &decompressor;
    decompressor.err = jpeg_std_error(&state.error);
    state.error.error_exit = errorExit;
    state.error.output_message = outputMessage;
    decompressor.client_data = &state;
    DecompressorGuard guard{&decompressor};

    if (!startDecompress(&state)) {
        throw Exception("Internal jpeglib error; %s", state.message);
    }
    const size_t width = decompressor.output_width;
    const size_t height = decompressor.output_height;
    std::unique_ptr<JSAMPLE[]> decoded(new JSAMPLE[width * height * kOutputBytes]);
    std::vector<JSAMPROW> rows(height);
    for (size_t y = 0; y < height; ++y) {
        rows[y] = decoded.get() + y * width * kOutputBytes;
    }
    if (!readAllRows(&state, rows.data())) {
        throw Exception("Internal jpeglib error; %s", state.message);
    }

    std::unique_ptr<unsigned char[]> pixels;
    if (width != 0 && height != 0) {
        pixels = toBgra(std::move(decoded), width * height);
    }
    image.setData(std::move(pixels), static_cast<int>(width), static_cast<int>(height));
}

std::string ImageCodecJPEG::getExtension() {
    return "jpg";
}

}  // namespace am
}  // namespace norvane
