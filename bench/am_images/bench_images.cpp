// Decoding with the PNG and JPEG codecs into an image, next to the library
// alone decoding the same bytes straight to BGRA in one buffer: libpng's
// simplified API, and libjpeg-turbo with its BGRA output. The inputs are a
// photo-like 1024x1024 picture made here and the program's own images (made by
// the build into <build>/data); the JPEG inputs are the same pictures encoded
// at quality 90. Both sides must give the same pixels.
#include "norvane/am_codec.h"  // the codecs measured
#include "norvane/am_image.h"  // ImageObject, what they decode into

#include "side_by_side.h"  // bench::sideBySide, bench::report

#include <cstdio>  // printf; FILE, which jpeglib.h needs

#include <jpeglib.h>  // the reference JPEG decode, and the encoder that makes the input
#include <png.h>      // the reference PNG decode

#include <cmath>     // sin: the photo-like picture
#include <cstdint>   // uint32_t sizes
#include <cstdlib>   // free: jpeg_mem_dest's buffer
#include <cstring>   // memcmp
#include <fstream>   // reading the program's images
#include <iterator>  // istreambuf_iterator
#include <memory>    // std::unique_ptr pixel buffers
#include <string>    // names
#include <vector>    // byte buffers

namespace {

using Bytes = std::vector<unsigned char>;

// A picture with smooth shapes, fine texture and a little noise, BGRA.
std::unique_ptr<unsigned char[]> makePhoto(int side) {
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[size_t(side) * side * 4]);
    uint32_t noise = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double shade = 0.5 + 0.25 * std::sin(x * 0.011) * std::cos(y * 0.017) +
                                 0.1 * std::sin((x + 2 * y) * 0.15);
            const int grain = int(noise >> 29) - 4;
            unsigned char* p = pixels.get() + (size_t(y) * side + x) * 4;
            p[0] = static_cast<unsigned char>(std::min(255.0, 255 * shade * 0.8 + grain + 20));
            p[1] = static_cast<unsigned char>(std::min(255.0, 255 * shade * 0.9 + grain));
            p[2] = static_cast<unsigned char>(std::min(255.0, 200 * shade + y / 16 + grain + 8));
            p[3] = 255;
        }
    }
    return pixels;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes encodePng(const unsigned char* bgra, int width, int height) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size_t(width) * height * 4]);
    std::memcpy(copy.get(), bgra, size_t(width) * height * 4);
    norvane::am::ImageObject image(nullptr, "bench.png");
    image.setData(std::move(copy), width, height);
    void* data = nullptr;
    int size = 0;
    norvane::am::ImageCodecPNG().encode(&data, &size, image);
    Bytes bytes(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    delete[] static_cast<char*>(data);
    return bytes;
}

Bytes encodeJpeg(const unsigned char* bgra, int width, int height) {
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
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
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = rgb.data() + size_t(c.next_scanline) * width * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes bytes(out, out + outSize);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// libpng alone: the simplified API straight to BGRA in one buffer.
std::unique_ptr<unsigned char[]> libraryPng(const Bytes& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[PNG_IMAGE_SIZE(image)]);
    if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) {
        return nullptr;
    }
    return pixels;
}

// libjpeg-turbo alone: straight to BGRA in one buffer.
std::unique_ptr<unsigned char[]> libraryJpeg(const Bytes& bytes) {
    jpeg_decompress_struct d;
    jpeg_error_mgr error;
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    const size_t stride = size_t(d.output_width) * 4;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * d.output_height]);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels.get() + d.output_scanline * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return pixels;
}

// Times codec and library on one input and checks they agree on the pixels.
template <class TLibrary>
void measure(const std::string& what, norvane::am::ImageCodec& codec, const Bytes& bytes,
             TLibrary library, double target) {
    const auto decode = [&] {
        norvane::am::ImageObject image(nullptr, "bench");
        codec.decode(bytes.data(), static_cast<uint32_t>(bytes.size()), image);
        return image.getData()[0];
    };
    const bench::Figures f = bench::sideBySide(
        9, [&] { decode(); }, [&] { library(bytes); });
    bench::report(what.c_str(), "library alone", f, target);

    norvane::am::ImageObject image(nullptr, "bench");
    codec.decode(bytes.data(), static_cast<uint32_t>(bytes.size()), image);
    const std::unique_ptr<unsigned char[]> reference = library(bytes);
    const size_t size = size_t(image.getWidth()) * image.getHeight() * 4;
    if (!reference || std::memcmp(image.getData(), reference.get(), size) != 0) {
        std::printf("    %s: the pixels DIFFER from the library's\n", what.c_str());
    }
}

}  // namespace

int main() {
    struct Picture {
        std::string name;
        Bytes png;
    };
    std::vector<Picture> pictures;
    const int side = 1024;
    pictures.push_back({"photo 1024x1024", encodePng(makePhoto(side).get(), side, side)});
    for (const char* name : {"walls.png", "font.png", "norvane.png"}) {
        Bytes bytes = readFile(std::string(NORVANE_BENCH_DATA) + "/" + name);
        if (bytes.empty()) {
            std::printf("bench_images: %s/%s missing: build the target mirelon_assets\n",
                        NORVANE_BENCH_DATA, name);
            return 1;
        }
        pictures.push_back({name, std::move(bytes)});
    }

    norvane::am::ImageCodecPNG png;
    norvane::am::ImageCodecJPEG jpeg;
    for (const Picture& p : pictures) {
        measure("PNG " + p.name, png, p.png, libraryPng, 1.15);
    }
    for (const Picture& p : pictures) {
        norvane::am::ImageObject image(nullptr, "bench");
        png.decode(p.png.data(), static_cast<uint32_t>(p.png.size()), image);
        const Bytes bytes = encodeJpeg(image.getData(), image.getWidth(), image.getHeight());
        std::string name = p.name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            name.replace(name.size() - 4, 4, ".jpg");
        }
        measure("JPEG " + name, jpeg, bytes, libraryJpeg, 1.05);
    }
    return 0;
}
