// glGetError as the tests' executables see it: linked with
// -Wl,--wrap=glGetError, every call from the engine (linked statically) and
// from the tests lands here, so that a test can make one chosen call report
// an error that no GL call caused.
#include "gl_error_injection.h"

namespace {

int gCalls = 0;    // calls so far
int gFailAt = -1;  // the call that reports gCode instead of asking GL
GLenum gCode = GL_NO_ERROR;

}  // namespace

// The linker's names for the real function and its stand-in.
extern "C" GLenum __real_glGetError();

extern "C" GLenum __wrap_glGetError() {
    if (gCalls++ == gFailAt) {
        return gCode;
    }
    return __real_glGetError();
}

namespace glerror {

int calls() {
    return gCalls;
}

void failCall(int n, GLenum code) {
    gFailAt = gCalls + n;
    gCode = code;
}

}  // namespace glerror
