#include "clear.h"

#include <norvane/dis_display.h>  // display::DisplayGL: matrix loads, mAssetManager
#include <norvane/mb_matrix.h>    // mathbase::Matrix4f for the identity loads

#include <GL/gl.h>  // immediate-mode drawing

Clear::Clear() {
    mAssetManager.addArchive("./data");
}

void Clear::update(float, float, float) {
    if (mInstalled == 0) {
        // The display has no asset manager of its own; this is the one.
        mDisplay->mAssetManager = &mAssetManager;
        mInstalled = 1;
    }
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);

    norvane::mathbase::Matrix4f identity;
    identity.setIdentity();
    mDisplay->setProjectionMatrix(identity);
    mDisplay->setViewMatrix(identity);

    // Two quads sharing the middle line; smooth shading makes the gradient.
    glBegin(GL_QUADS);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glColor3f(0.8f, 0.8f, 0.9f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glColor3f(0.8f, 0.8f, 0.9f);
    glVertex3f(-1.0f, 0.0f, 0.0f);

    glColor3f(0.8f, 0.8f, 0.9f);
    glVertex3f(-1.0f, 0.0f, 0.0f);
    glColor3f(0.8f, 0.8f, 0.9f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glColor3f(1.0f, 0.8f, 0.51f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glColor3f(1.0f, 0.8f, 0.51f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glEnd();

    // Left on for the drawers that follow in this frame.
    glEnable(GL_DEPTH_TEST);
}
