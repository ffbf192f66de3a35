// The display's immediate-mode drawing helpers: 2D outlines and fills and a
// 3D box, drawn with whatever GL state the caller has set.
#include "norvane/dis_display.h"

#include <GL/glew.h>  // glBegin, glVertex*, glColor4f

#include <cmath>  // std::cos, std::sin (single precision): circle points

namespace norvane {
namespace display {
namespace {

// 2π / 32 in single precision. The angle is accumulated by repeated addition
// rather than computed as i × step, so the last point of a closed fan lies
// where that rounding puts it, not exactly on the first.
constexpr float kAngleStep = 0.19634955f;

// Calls fn(cos a, sin a) for count angles, starting at 0.
template <typename TFn>
void forEachAngle(int count, TFn fn) {
    float angle = 0.0f;
    for (int i = 0; i < count; ++i) {
        fn(std::cos(angle), std::sin(angle));
        angle += kAngleStep;
    }
}

void circleVertices(float cx, float cy, float r, int count) {
    forEachAngle(count, [=](float c, float s) { glVertex2f(cx + r * c, cy + r * s); });
}

// The corners (x1, y1), (x2, y1), (x2, y2), (x1, y2), in that order.
void rectVertices(float x1, float y1, float x2, float y2) {
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
}

// The corners (x1, y1), (x1, y2), (x2, y2), (x2, y1): the vertical sides of
// a frame go round the other way.
void rectVerticesDown(float x1, float y1, float x2, float y2) {
    glVertex2f(x1, y1);
    glVertex2f(x1, y2);
    glVertex2f(x2, y2);
    glVertex2f(x2, y1);
}

void lineLoop(float x1, float y1, float x2, float y2) {
    glBegin(GL_LINE_LOOP);
    rectVertices(x1, y1, x2, y2);
    glEnd();
}

// The box's corners as signs of the half size, face by face: top, bottom,
// front, back, left, right.
constexpr signed char kBoxCorners[24][3] = {
    {1, 1, -1},  {-1, 1, -1},  {-1, 1, 1},   {1, 1, 1},    // y+
    {1, -1, 1},  {-1, -1, 1},  {-1, -1, -1}, {1, -1, -1},  // y-
    {1, 1, 1},   {-1, 1, 1},   {-1, -1, 1},  {1, -1, 1},   // z+
    {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},  {1, 1, -1},   // z-
    {-1, 1, 1},  {-1, 1, -1},  {-1, -1, -1}, {-1, -1, 1},  // x-
    {1, 1, -1},  {1, 1, 1},    {1, -1, 1},   {1, -1, -1},  // x+
};

}  // namespace

void DisplayGL::setColor(float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
}

void DisplayGL::drawLine(float x1, float y1, float x2, float y2) {
    glBegin(GL_LINES);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
}

void DisplayGL::drawRect(float x1, float y1, float x2, float y2, int mode) {
    if (mode != 0 && mode != 1) {
        return;  // no glBegin without its glEnd
    }
    glBegin(mode == 1 ? GL_LINE_LOOP : GL_QUADS);
    rectVertices(x1, y1, x2, y2);
    glEnd();
}

void DisplayGL::drawFrame(float x1, float y1, float x2, float y2, float bx, float by, int mode) {
    if (mode == 1) {
        lineLoop(x1 - bx, y1 - by, x2 + bx, y2 + by);
        lineLoop(x1 + bx, y1 + by, x2 - bx, y2 - by);
    } else if (mode == 0) {
        glBegin(GL_QUADS);
        for (const float y : {y1, y2}) {
            // The corner squares go (x1, y1), (x2, y1), (x1, y2), (x2, y2).
            for (const float x : {x1, x2}) {
                rectVertices(x - bx, y - by, x + bx, y + by);
            }
        }
        for (const float y : {y1, y2}) {
            rectVertices(x1 + bx, y - by, x2 - bx, y + by);
        }
        rectVerticesDown(x1 + bx, y1 + by, x1 - bx, y2 - by);
        rectVerticesDown(x2 + bx, y1 + by, x2 - bx, y2 - by);
        glEnd();
    }
}

void DisplayGL::drawCircle(float cx, float cy, float r, int mode) {
    if (r <= 0.0f) {
        return;
    }
    if (mode == 1) {
        glBegin(GL_LINE_LOOP);
        circleVertices(cx, cy, r, 32);
        glEnd();
    } else if (mode == 0) {
        glBegin(GL_TRIANGLE_FAN);
        glVertex2f(cx, cy);
        circleVertices(cx, cy, r, 33);  // the 33rd closes the fan
        glEnd();
    }
}

void DisplayGL::drawRing(float cx, float cy, float r, float w, int mode) {
    if (mode == 1) {
        drawCircle(cx, cy, r - w, 1);
        drawCircle(cx, cy, r + w, 1);
    } else if (mode == 0) {
        const float inner = r - w;
        const float outer = r + w;
        glBegin(GL_QUAD_STRIP);
        forEachAngle(33, [=](float c, float s) {
            glVertex2f(cx + inner * c, cy + inner * s);
            glVertex2f(cx + outer * c, cy + outer * s);
        });
        glEnd();
    }
}

void DisplayGL::drawBox(const mathbase::Vector3& centre, const mathbase::Vector3& halfSize) {
    glBegin(GL_QUADS);
    for (const auto& corner : kBoxCorners) {
        glVertex3f(centre.x + corner[0] * halfSize.x, centre.y + corner[1] * halfSize.y,
                   centre.z + corner[2] * halfSize.z);
    }
    glEnd();
}

}  // namespace display
}  // namespace norvane
