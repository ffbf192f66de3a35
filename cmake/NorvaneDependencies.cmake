# The libraries the engine calls. Shared by the build and by the installed
# package config, so a consumer of norvane::norvane finds the same targets.
include(CMakeFindDependencyMacro)
find_dependency(ZLIB)
find_dependency(PNG)
find_dependency(JPEG)
find_dependency(OpenGL COMPONENTS OpenGL)
find_dependency(GLEW)
find_dependency(glfw3 3.3)
find_dependency(PkgConfig)
if(NOT TARGET PkgConfig::MINIZIP)
    pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET GLOBAL minizip)
endif()

set(NORVANE_DEPENDENCIES
    PkgConfig::MINIZIP PNG::PNG JPEG::JPEG ZLIB::ZLIB
    glfw GLEW::GLEW OpenGL::GLU OpenGL::GL)
