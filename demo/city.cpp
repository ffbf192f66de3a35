/*
 * Draws a 50 by 50 grid of wire cubes through one of five cameras. The constructor fixes each
 * cell's position and random height once. trigger steps the camera mode and begin resets it to 0.
 * spline stores the opacity and target height that update reads. Each update sets the projection
 * and view for the current mode, then draws every cell with drawCubeWire.
 */
#include "city.h"

#include <norvane/dis_display.h>  // display::DisplayGL: view matrix and matrix loads
#include <norvane/mb_matrix.h>    // mathbase::Matrix4f: projection and camera

#include <GL/gl.h>  // immediate-mode drawing

using norvane::mathbase::Matrix4f;
using norvane::mathbase::Vector3;

City::City(Common* common) : mCommon(common) {
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            // Cells lie 2 apart, so x and z run from 0 to 98; y holds the cell's random height.
            mGrid[i * kSide + j] = {2.0f * static_cast<float>(i), 15.0f * randomFloat(),
                                    2.0f * static_cast<float>(j)};
        }
    }
}

void City::begin() {
    mMode = 0;
}

void City::trigger(float, const std::string&, const std::string&) {
    mMode = (mMode + 1) % 5;
}

void City::spline(float, const std::string& name, float value) {
    if (name == "color") {
        mColor = value;
    }
    if (name == "height") {
        mHeight = value;
    }
}

void City::update(float t, float, float) {
    Matrix4f projection;
    projection.setPerspective(0.7853982f, 1.0f, 0.1f, 1000.0f);
    glEnable(GL_BLEND);
    mDisplay->setProjectionMatrix(projection);

    Vector3 eye;
    Vector3 target{0.0f, mHeight, 0.0f};
    switch (mMode) {
    case 0:
        eye = {0.0f, 80.0f, 10.0f};
        break;
    case 1:
        // Modes 1 to 4 move the eye with t: mode 1 at t = 2 puts it at (82, 0, 40).
        eye = {t + 80.0f, 0.0f, 20.0f * t};
        break;
    case 2:
        eye = {0.0f, 30.0f * t, 80.0f};
        target.z = t;
        break;
    case 3:
        eye = {t + 80.0f, 4.0f * t, 4.0f * t};
        break;
    default:
        eye = {-10.0f * t - 80.0f, 0.0f, 0.0f};
        break;
    }
    mDisplay->mView.setLookAt(eye, target, 0.0f, {0.0f, 1.0f, 0.0f});
    mDisplay->loadModelView();

    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            glColor4f(0.2f, 0.2f, 0.2f, mColor);
            if (j == 0) {
                // The row with j = 0 is drawn red at twice the opacity of the other cells.
                glColor4f(0.5f, 0.0f, 0.0f, 2.0f * mColor);
            }
            // Never undone within the frame: each cell twists every cell after it.
            const float a = t * (static_cast<float>(i & j) / 100.0f);
            glRotatef(a * 0.2f, 1.0f, 0.0f, 0.0f);
            glRotatef(a * 0.02f, 0.0f, 1.0f, 0.0f);
            const Vector3& c = mGrid[i * kSide + j];
            // Mirrored about 50 so the grid sits around the origin, each cube at minus its height:
            // cell (0, 0) goes to (50, -y, 50) and cell (49, 49) to (-48, -y, -48).
            drawCubeWire({50.0f - c.x, -c.y, 50.0f - c.z});
        }
    }
}

void City::drawCubeWire(Vector3 centre) {
    const float x = centre.x;
    const float y = centre.y;
    const float z = centre.z;
    // The square of one face, closed: the fifth point repeats the first.
    const float square[5][2] = {{x - 1.0f, y - 1.0f},
                                {x + 1.0f, y - 1.0f},
                                {x + 1.0f, y + 1.0f},
                                {x - 1.0f, y + 1.0f},
                                {x - 1.0f, y - 1.0f}};
    // The faces at z + 1 and z - 1, each a closed square of four line segments.
    for (const float faceZ : {z + 1.0f, z - 1.0f}) {
        glBegin(GL_LINE_STRIP);
        for (const auto& p : square) {
            glVertex3f(p[0], p[1], faceZ);
        }
        glEnd();
    }
    // The edges between the faces; the repeated point draws one of them twice.
    glBegin(GL_LINES);
    for (const auto& p : square) {
        glVertex3f(p[0], p[1], z + 1.0f);
        glVertex3f(p[0], p[1], z - 1.0f);
    }
    glEnd();
}
