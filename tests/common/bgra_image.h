// Images for tests: an uncached BGRA image made from a colour function, and
// the same written as a PNG file through the engine's own codec.
#ifndef NORVANE_TESTS_BGRA_IMAGE_H
#define NORVANE_TESTS_BGRA_IMAGE_H

#include "norvane/am_image.h"  // am::Image, ImageObject, ImageManager: make and encode

#include <gtest/gtest.h>  // ADD_FAILURE when the codec refuses

#include <array>       // one BGRA pixel
#include <filesystem>  // the file written
#include <fstream>     // writing it
#include <functional>  // the colour function
#include <memory>      // the image object and its pixels
#include <string>      // names

namespace testfiles {

using Bgra = std::array<unsigned char, 4>;  // blue, green, red, alpha

// An uncached image `name` of width x height pixels, pixel (x, y) (y from the
// top row) = colour(x, y).
inline norvane::am::Image makeImage(const std::string& name, int width, int height,
                                    const std::function<Bgra(int, int)>& colour) {
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[width * height * 4]);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bgra c = colour(x, y);
            std::copy(c.begin(), c.end(), &pixels[(y * width + x) * 4]);
        }
    }
    norvane::am::Image image(std::make_unique<norvane::am::ImageObject>(nullptr, name));
    image->setData(std::move(pixels), width, height);
    return image;
}

// Writes `image` as a PNG file at `file`, encoded by the engine's codec.
inline void writePng(const std::filesystem::path& file, const norvane::am::Image& image) {
    norvane::am::ImageManager manager;
    const auto encoded = manager.encodeImage(file.filename().string(), image);
    if (!encoded) {
        ADD_FAILURE() << "the PNG codec did not encode " << file;
        return;
    }
    std::ofstream(file, std::ios::binary).write(encoded->mData, encoded->mSize);
}

}  // namespace testfiles

#endif
