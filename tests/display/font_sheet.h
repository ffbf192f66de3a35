// Font sheets for the tests (BGRA pixels written as PNG files), and the quads
// a draw emits, read through GL feedback.
#ifndef NORVANE_TESTS_FONT_SHEET_H
#define NORVANE_TESTS_FONT_SHEET_H

#include "norvane/am_codec.h"  // ImageCodecPNG: the sheet's encoding
#include "norvane/am_image.h"  // ImageObject: the pixels to encode

#include <gtest/gtest.h>

#include "gl_feedback.h"  // glfeedback::feedback: the quads a draw emits

#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fontsheet {

// BGRA pixels, rows from the top.
struct Sheet {
    int width = 256;
    int height = 256;
    std::vector<unsigned char> bgra = std::vector<unsigned char>(256 * 256 * 4, 0);

    Sheet() = default;
    Sheet(int w, int h) : width(w), height(h), bgra(static_cast<std::size_t>(w) * h * 4, 0) {}

    unsigned char* at(int x, int y) { return &bgra[(static_cast<std::size_t>(y) * width + x) * 4]; }
    // Opaque white ink at (x, y).
    void ink(int x, int y) {
        unsigned char* p = at(x, y);
        p[0] = p[1] = p[2] = p[3] = 255;
    }
    // Ink in local columns 0 .. lastColumn of every row of glyph g's cell.
    void inkGlyph(int g, int lastColumn) {
        const int cw = width / 16;
        const int ch = height / 16;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x <= lastColumn; ++x) {
                ink((g % 16) * cw + x, (g / 16) * ch + y);
            }
        }
    }
};

// Writes the sheet as a PNG file at `path`.
inline void writePng(const Sheet& sheet, const std::string& path) {
    norvane::am::ImageObject image(nullptr, path);
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[sheet.bgra.size()]);
    std::copy(sheet.bgra.begin(), sheet.bgra.end(), pixels.get());
    image.setData(std::move(pixels), sheet.width, sheet.height);
    norvane::am::ImageCodecPNG png;
    void* data = nullptr;
    int size = 0;
    ASSERT_TRUE(png.encode(&data, &size, image));
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size);
    delete[] static_cast<char*>(data);
}

using glfeedback::Feedback;
using FeedbackVertex = glfeedback::Vertex;
using glfeedback::feedback;

// The polygons that `draw` emits.
inline std::vector<std::vector<FeedbackVertex>>
feedbackPolygons(const std::function<void()>& draw) {
    return feedback(draw).polygons;
}

}  // namespace fontsheet

#endif
