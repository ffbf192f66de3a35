// Decoding speed of the PNG and JPEG codecs on 1024x1024 pictures made at run
// time, next to the bare library decoding into its own buffers: the ratio
// shows what the conversion to BGRA and the codec's own work cost.
#include "norvane/am_codec.h"
#include "norvane/am_image.h"

#include <cstdio>  // printf; FILE, which jpeglib.h needs

#include <jpeglib.h>  // the bare JPEG decode, and the encoder that makes the input
#include <png.h>      // the bare PNG decode

#include <chrono>      // steady_clock: timing
#include <cstdint>     // uint32_t sizes
#include <cstdlib>     // free: jpeg_mem_dest's buffer
#include <cstring>     // memcpy
#include <functional>  // std::function: the decodes timed
#include <memory>      // std::unique_ptr pixel buffers
#include <vector>      // byte buffers

namespace {

constexpr int kSide = 1024;

// A picture with smooth gradients and some noise, BGRA.
std::unique_ptr<unsigned char[]> makePicture() {
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[kSide * kSide * 4]);
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1664525u + 1013904223u;
            unsigned char* p = pixels.get() + (size_t(y) * kSide + x) * 4;
            p[0] = static_cast<unsigned char>(x / 4 + (noise >> 29));
            p[1] = static_cast<unsigned char>(y / 4 + (noise >> 28 & 3));
            p[2] = static_cast<unsigned char>((x + y) / 8);
            p[3] = static_cast<unsigned char>(255 - x / 8);
        }
    }
    return pixels;
}

std::vector<unsigned char> encodePng(std::unique_ptr<unsigned char[]> pixels) {
    norvane::am::ImageObject image(nullptr, "bench.png");
    image.setData(std::move(pixels), kSide, kSide);
    void* data = nullptr;
    int size = 0;
    norvane::am::ImageCodecPNG().encode(&data, &size, image);
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(data),
                                     static_cast<unsigned char*>(data) + size);
    delete[] static_cast<char*>(data);
    return bytes;
}

std::vector<unsigned char> encodeJpeg(const unsigned char* bgra) {
    std::vector<unsigned char> rgb(size_t(kSide) * kSide * 3);
    for (size_t i = 0; i < size_t(kSide) * kSide; ++i) {
        rgb[i * 3 + 0] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = kSide;
    c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = rgb.data() + size_t(c.next_scanline) * kSide * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<unsigned char> bytes(out, out + outSize);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

struct PngSource {
    const std::vector<unsigned char>* bytes;
    size_t position;
};

void readPng(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    std::memcpy(out, source->bytes->data() + source->position, length);
    source->position += length;
}

// libpng alone: the whole picture into its own row buffers.
void barePng(const std::vector<unsigned char>& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource source{&bytes, 0};
    png_set_read_fn(png, &source, readPng);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

// libjpeg alone: the whole picture as RGB into one buffer.
void bareJpeg(const std::vector<unsigned char>& bytes) {
    jpeg_decompress_struct d;
    jpeg_error_mgr error;
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    std::unique_ptr<JSAMPLE[]> rgb(new JSAMPLE[size_t(d.output_width) * d.output_height * 3]);
    std::vector<JSAMPROW> rows(d.output_height);
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = rgb.get() + y * d.output_width * 3;
    }
    while (d.output_scanline < d.output_height) {
        jpeg_read_scanlines(&d, rows.data() + d.output_scanline,
                            d.output_height - d.output_scanline);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

// Megapixels per second of the best of several rounds.
double megapixelsPerSecond(const std::function<void()>& decode) {
    constexpr int kRounds = 7;
    constexpr int kPerRound = 3;
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerRound; ++i) {
            decode();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kPerRound);
    }
    return double(kSide) * kSide / 1e6 / best;
}

void report(const char* what, double codec, double bare) {
    std::printf("%-5s codec %8.1f MP/s   library alone %8.1f MP/s   ratio %.3f\n", what, codec,
                bare, codec / bare);
}

}  // namespace

int main() {
    std::unique_ptr<unsigned char[]> picture = makePicture();
    const std::vector<unsigned char> jpeg = encodeJpeg(picture.get());
    const std::vector<unsigned char> png = encodePng(std::move(picture));
    std::printf("1024x1024 RGBA PNG: %zu bytes; 1024x1024 JPEG (quality 90): %zu bytes\n",
                png.size(), jpeg.size());

    norvane::am::ImageCodecPNG pngCodec;
    norvane::am::ImageCodecJPEG jpegCodec;
    const auto decodeWith = [](norvane::am::ImageCodec& codec,
                               const std::vector<unsigned char>& bytes) {
        norvane::am::ImageObject image(nullptr, "bench");
        codec.decode(bytes.data(), static_cast<uint32_t>(bytes.size()), image);
    };
    report("PNG", megapixelsPerSecond([&] { decodeWith(pngCodec, png); }),
           megapixelsPerSecond([&] { barePng(png); }));
    report("JPEG", megapixelsPerSecond([&] { decodeWith(jpegCodec, jpeg); }),
           megapixelsPerSecond([&] { bareJpeg(jpeg); }));
    return 0;
}
