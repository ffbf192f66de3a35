// Uses the engine only through its installed headers.
#include <norvane/exception.h>  // norvane::Exception, thrown and caught below
#include <norvane/mb_matrix.h>  // Matrix4f::setLookAt, proving the maths headers usable

#include <cstring>  // strcmp of the message

int main() {
    // A camera five units up the Z axis looks straight down -Z: only a translation.
    norvane::mathbase::Matrix4f view;
    view.setLookAt({0, 0, 5}, {0, 0, 0}, 0.0f, {0, 1, 0});
    if (view.m[0] != 1.0f || view.m[5] != 1.0f || view.m[14] != -5.0f) {
        return 2;
    }
    try {
        throw norvane::Exception("installed %s", "ok");
    } catch (const norvane::Exception& e) {
        return std::strcmp(e.what(), "installed ok") == 0 ? 0 : 1;
    }
}
