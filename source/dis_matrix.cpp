// The display's matrix loads: projection straight through, model-view as
// view × model.
#include "norvane/dis_display.h"

#include <GL/glew.h>  // glMatrixMode, glLoadMatrixf

namespace norvane {
namespace display {

void DisplayGL::setProjectionMatrix(const mathbase::Matrix4f& m) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m.m);
}

// The model matrix acts first, then the view.
void DisplayGL::loadModelView() {
    mathbase::Matrix4f modelView = mView;
    modelView.multiply(mModel);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.m);
}

void DisplayGL::setModelMatrix(const mathbase::Matrix4f& m) {
    mModel = m;
    loadModelView();
}

void DisplayGL::setViewMatrix(const mathbase::Matrix4f& m) {
    mView = m;
    loadModelView();
}

}  // namespace display
}  // namespace norvane
