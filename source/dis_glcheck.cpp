#include "norvane/dis_glcheck.h"

#include <GL/glew.h>  // glGetError, glewIsSupported

#include <cstdio>  // printf: the error report goes to standard output

namespace norvane {
namespace display {
namespace {

struct GLErrorName {
    GLenum code;
    const char* name;
};

const GLErrorName kErrorNames[] = {
    {0x0000, "GL_NO_ERROR"},       {0x0500, "GL_INVALID_ENUM"},
    {0x0501, "GL_INVALID_VALUE"},  {0x0502, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"}, {0x0504, "GL_STACK_UNDERFLOW"},
    {0x0505, "GL_OUT_OF_MEMORY"},  {0x8031, "GL_TABLE_TOO_LARGE"},
};

}  // namespace

int checkGLError(const char* file, int line, const char* text) {
    // One flag per call: any further flags stay for the next check.
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) {
        return 0;
    }
    for (const GLErrorName& e : kErrorNames) {
        if (e.code == code) {
            std::printf("Display: GL-error at [%d] %s\nLine: %s\nError: '%s'\n", line, file, text,
                        e.name);
            break;
        }
    }
    return static_cast<int>(code);
}

bool isExtensionSupported(const std::string& name) {
    return glewIsSupported(name.c_str()) == GL_TRUE;
}

}  // namespace display
}  // namespace norvane
