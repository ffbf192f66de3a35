// OpenGL error report and extension query of the display component. Both need
// a current OpenGL context; the query also GLEW initialised (DisplayGL::open
// does both).
#ifndef NORVANE_DIS_GLCHECK_H
#define NORVANE_DIS_GLCHECK_H

#include <string>  // std::string: extension names

namespace norvane {
namespace display {

// Reads one OpenGL error flag with glGetError. For a known code prints
// "Display: GL-error at [<line>] <file>\nLine: <text>\nError: '<name>'\n" to
// standard output; unknown codes are consumed silently. Returns the code read
// (0 when there was none). Throws nothing.
int checkGLError(const char* file, int line, const char* text);

// True when GLEW reports the extension (a name like "GL_ARB_multitexture")
// as supported. Throws nothing.
bool isExtensionSupported(const std::string& name);

}  // namespace display
}  // namespace norvane

#endif
