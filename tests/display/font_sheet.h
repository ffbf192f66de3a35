// Font sheets for the tests (BGRA pixels written as PNG files) and a reader
// of GL feedback, which shows the quads a draw emits without rasterising.
#ifndef NORVANE_TESTS_FONT_SHEET_H
#define NORVANE_TESTS_FONT_SHEET_H

#include "norvane/am_codec.h"  // ImageCodecPNG: the sheet's encoding
#include "norvane/am_image.h"  // ImageObject: the pixels to encode

#include <gtest/gtest.h>

#include <GL/gl.h>  // glFeedbackBuffer, glRenderMode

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

// One fed-back vertex: window position, colour and texture coordinate.
struct FeedbackVertex {
    float x, y, z;
    std::array<float, 4> color;
    float s, t;
};

// What a draw emits: polygons (each its vertices) and line segments.
struct Feedback {
    std::vector<std::vector<FeedbackVertex>> polygons;
    std::vector<std::array<FeedbackVertex, 2>> lines;
};

// Captures what `draw` emits in GL's feedback mode (window coordinates,
// colours, texture coordinates); nothing reaches the framebuffer.
inline Feedback feedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    Feedback out;
    const auto vertexAt = [&](GLint i) {
        const GLfloat* f = &buffer[i];
        return FeedbackVertex{f[0], f[1], f[2], {f[3], f[4], f[5], f[6]}, f[7], f[8]};
    };
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const GLint count = static_cast<GLint>(buffer[i++]);
            std::vector<FeedbackVertex> polygon;
            for (GLint v = 0; v < count; ++v, i += 11) {
                polygon.push_back(vertexAt(i));
            }
            out.polygons.push_back(polygon);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            out.lines.push_back({vertexAt(i), vertexAt(i + 11)});
            i += 22;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return out;
}

// The polygons that `draw` emits.
inline std::vector<std::vector<FeedbackVertex>>
feedbackPolygons(const std::function<void()>& draw) {
    return feedback(draw).polygons;
}

}  // namespace fontsheet

#endif
