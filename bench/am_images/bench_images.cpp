// Decoding with the PNG and JPEG codecs into an image, next to the library
// alone decoding the same bytes straight to BGRA in one buffer: libpng's
// simplified API, and libjpeg-turbo with its BGRA output. The inputs are a
// photo-like 1024x1024 picture made here and the program's own images (made by
// the build into <build>/data); the JPEG inputs are the same pictures encoded
// at quality 90. Both sides must give the same pixels. Each input is timed
// twice: decoded again and again in this process, and decoded once in a fresh
// process, as the program decodes its images.
#include "norvane/am_codec.h"  // the codecs measured
#include "norvane/am_image.h"  // ImageObject, what they decode into

#include "side_by_side.h"  // bench::sideBySide, bench::report

#include <cstdio>  // printf, popen: the results and the children; FILE, which jpeglib.h needs

#include <jpeglib.h>  // the reference JPEG decode, and the encoder that makes the input
#include <png.h>      // the reference PNG decode

#include <sys/resource.h>  // getrusage: the pages a first decode faults in
#include <unistd.h>        // readlink, rmdir: this program run again for first decodes

#include <algorithm>  // std::min
#include <chrono>     // steady_clock: a first decode's time
#include <cmath>      // sin: the photo-like picture
#include <cstdint>    // uint32_t sizes
#include <cstdlib>    // free: jpeg_mem_dest's buffer; mkdtemp: where the children read
#include <cstring>    // memcmp
#include <fstream>    // reading the program's images
#include <iterator>   // istreambuf_iterator
#include <memory>     // std::unique_ptr pixel buffers
#include <string>     // names
#include <vector>     // byte buffers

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

// One input of one codec, with the library alone as its reference.
struct Input {
    std::string name;  // "PNG walls.png"
    bool png;
    Bytes bytes;
};

// The codec's pixels of the input.
void codecDecode(const Input& input, norvane::am::ImageObject& image) {
    norvane::am::ImageCodecPNG png;
    norvane::am::ImageCodecJPEG jpeg;
    norvane::am::ImageCodec& codec = input.png ? static_cast<norvane::am::ImageCodec&>(png) : jpeg;
    codec.decode(input.bytes.data(), static_cast<uint32_t>(input.bytes.size()), image);
}

// The library's pixels of the input; null when it failed.
std::unique_ptr<unsigned char[]> libraryDecode(const Input& input) {
    return input.png ? libraryPng(input.bytes) : libraryJpeg(input.bytes);
}

// Decodes once with the codec (`project`) or with the library alone and
// returns the first byte, so that the decode cannot be left out.
unsigned char decodeOnce(const Input& input, bool project) {
    if (!project) {
        const auto pixels = libraryDecode(input);
        return pixels ? pixels[0] : 0;
    }
    norvane::am::ImageObject image(nullptr, "bench");
    codecDecode(input, image);
    return image.getData()[0];
}

// Times codec and library on one input in this process, again and again,
// and checks they agree on the pixels.
void measureRepeated(const Input& input, double target) {
    const bench::Figures f = bench::sideBySide(
        9, [&] { decodeOnce(input, true); }, [&] { decodeOnce(input, false); });
    bench::report(input.name.c_str(), "library alone", f, target);

    norvane::am::ImageObject image(nullptr, "bench");
    codecDecode(input, image);
    const auto reference = libraryDecode(input);
    const size_t size = size_t(image.getWidth()) * image.getHeight() * 4;
    if (!reference || std::memcmp(image.getData(), reference.get(), size) != 0) {
        std::printf("    %s: the pixels DIFFER from the library's\n", input.name.c_str());
    }
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The child's side of a first decode: decodes the file once, then prints the
// seconds it took and the pages it faulted in.
int firstDecodeChild(const char* kind, const char* side, const char* path) {
    const Input input{"", std::string(kind) == "png", readFile(path)};
    const long faults = minorFaults();
    const auto start = std::chrono::steady_clock::now();
    decodeOnce(input, std::string(side) == "project");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f %ld\n", took.count(), minorFaults() - faults);
    return 0;
}

// The first decode in a fresh process, as the program decodes each of its
// images: all memory is new and must be faulted in. Children alternate
// between codec and library, each going first in every other round; each
// side keeps its fastest. One-shot times swing with the machine's load, so
// they are shown without a target; the pages faulted in are exact.
void measureFirst(const Input& input, const std::string& self, const std::string& path) {
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.bytes.data()),
                  static_cast<std::streamsize>(input.bytes.size()));
    }
    bench::Figures f;
    long faults[2] = {0, 0};
    for (int round = 0; round < 25; ++round) {
        for (const bool project : {round % 2 == 0, round % 2 != 0}) {
            const std::string command = "'" + self + "' --first " + (input.png ? "png " : "jpeg ") +
                                        (project ? "project '" : "library '") + path + "'";
            FILE* child = popen(command.c_str(), "r");
            double seconds = 1e30;
            long childFaults = 0;
            if (child == nullptr || std::fscanf(child, "%lf %ld", &seconds, &childFaults) != 2) {
                seconds = 1e30;
            }
            if (child != nullptr) {
                pclose(child);
            }
            double& best = project ? f.project : f.reference;
            best = std::min(best, seconds);
            faults[project ? 0 : 1] = childFaults;
        }
    }
    std::remove(path.c_str());
    bench::report((input.name + ", first").c_str(), "library alone", f, 0);
    std::printf("    (pages faulted in: %ld by the codec, %ld by the library)\n", faults[0],
                faults[1]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--first") {
        return firstDecodeChild(argv[2], argv[3], argv[4]);
    }
    std::vector<Input> inputs;
    const int side = 1024;
    inputs.push_back({"PNG photo 1024x1024", true, encodePng(makePhoto(side).get(), side, side)});
    for (const char* name : {"walls.png", "font.png", "norvane.png"}) {
        Bytes bytes = readFile(std::string(NORVANE_BENCH_DATA) + "/" + name);
        if (bytes.empty()) {
            std::printf("bench_images: %s/%s missing: build the target mirelon_assets\n",
                        NORVANE_BENCH_DATA, name);
            return 1;
        }
        inputs.push_back({std::string("PNG ") + name, true, std::move(bytes)});
    }
    for (std::size_t i = 0, pngs = inputs.size(); i < pngs; ++i) {
        norvane::am::ImageObject image(nullptr, "bench");
        codecDecode(inputs[i], image);
        std::string name = "JPEG" + inputs[i].name.substr(3);
        if (name.compare(name.size() - 4, 4, ".png") == 0) {
            name.replace(name.size() - 4, 4, ".jpg");
        }
        inputs.push_back(
            {name, false, encodeJpeg(image.getData(), image.getWidth(), image.getHeight())});
    }

    for (const Input& input : inputs) {
        measureRepeated(input, input.png ? 1.15 : 1.05);
    }
    char self[4096] = {};
    char directory[] = "/tmp/bench_images.XXXXXX";
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0 || mkdtemp(directory) == nullptr) {
        std::printf("bench_images: no first decodes: cannot run myself\n");
        return 1;
    }
    for (const Input& input : inputs) {
        measureFirst(input, self, std::string(directory) + "/input");
    }
    rmdir(directory);
    return 0;
}
