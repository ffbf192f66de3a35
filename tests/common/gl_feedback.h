// What a drawing call hands to OpenGL, read back through GL's feedback mode on
// the real context: vertices after transformation, in window coordinates, with
// their colours and texture coordinates, and nothing rasterised.
#ifndef NORVANE_TESTS_GL_FEEDBACK_H
#define NORVANE_TESTS_GL_FEEDBACK_H

#include <gtest/gtest.h>  // failures inside the reader

#include <GL/gl.h>  // glFeedbackBuffer, glRenderMode and the feedback tokens

#include <array>       // a vertex's colour, a segment's two ends
#include <cmath>       // fabs: distances to the expected corners
#include <functional>  // the draw to watch
#include <vector>      // the buffer and what was read

namespace glfeedback {

// One vertex as GL_3D_COLOR_TEXTURE reports it.
struct Vertex {
    float x, y, z;
    std::array<float, 4> color;
    float s, t;
};

// What a draw emitted, in order of kind. Quads and fans reach feedback as
// polygons (Mesa: triangles); Mesa never reports GL_LINE_RESET_TOKEN, so a
// loop shows as a chain of segments that closes on itself.
struct Feedback {
    std::vector<std::vector<Vertex>> polygons;
    std::vector<std::array<Vertex, 2>> lines;
    int other = 0;  // points, bitmaps, pixel rectangles and pass-through tokens
};

// Runs `draw` in feedback mode and reads what it emitted. A buffer too small
// for it fails the test.
inline Feedback feedback(const std::function<void()>& draw) {
    constexpr int kFloatsPerVertex = 11;
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    Feedback out;
    const auto vertexAt = [&](GLint i) {
        const GLfloat* f = &buffer[i];
        return Vertex{f[0], f[1], f[2], {f[3], f[4], f[5], f[6]}, f[7], f[8]};
    };
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const GLint count = static_cast<GLint>(buffer[i++]);
            std::vector<Vertex> polygon;
            for (GLint v = 0; v < count; ++v, i += kFloatsPerVertex) {
                polygon.push_back(vertexAt(i));
            }
            out.polygons.push_back(polygon);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            out.lines.push_back({vertexAt(i), vertexAt(i + kFloatsPerVertex)});
            i += 2 * kFloatsPerVertex;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
            ++out.other;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            i += kFloatsPerVertex;
            ++out.other;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return out;
}

// Every vertex of `polygons` lies within `tolerance` (window units, x and y
// together) of one of `corners`, and every corner is met by a vertex.
inline void expectCorners(const std::vector<std::vector<Vertex>>& polygons,
                          const std::vector<std::array<float, 2>>& corners, float tolerance) {
    std::vector<bool> met(corners.size(), false);
    for (const std::vector<Vertex>& polygon : polygons) {
        for (const Vertex& v : polygon) {
            std::size_t nearest = 0;
            float best = 1e30f;
            for (std::size_t c = 0; c < corners.size(); ++c) {
                const float d = std::fabs(v.x - corners[c][0]) + std::fabs(v.y - corners[c][1]);
                if (d < best) {
                    best = d;
                    nearest = c;
                }
            }
            EXPECT_LT(best, tolerance) << "vertex at " << v.x << ", " << v.y;
            met[nearest] = true;
        }
    }
    for (std::size_t c = 0; c < corners.size(); ++c) {
        EXPECT_TRUE(met[c]) << "no vertex at " << corners[c][0] << ", " << corners[c][1];
    }
}

}  // namespace glfeedback

#endif
