# The libraries the engine calls. Shared by the build and by the installed
# package config, so a consumer of norvane::norvane finds the same targets.
include(CMakeFindDependencyMacro)
if(WIN32)
    # Windows programs are linked statically: static libraries only, never
    # the import libraries of DLLs (MinGW's own zlib comes as both).
    set(_norvane_suffixes "${CMAKE_FIND_LIBRARY_SUFFIXES}")
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
find_dependency(ZLIB)
find_dependency(PNG)
find_dependency(JPEG)
find_dependency(OpenGL COMPONENTS OpenGL)
if(WIN32)
    # Windows links GLEW statically, and its header then must not declare
    # the functions as imported from a DLL.
    set(GLEW_USE_STATIC_LIBS ON)
endif()
find_dependency(GLEW)
if(WIN32)
    get_target_property(_norvane_glew GLEW::GLEW ALIASED_TARGET)
    if(NOT _norvane_glew)
        set(_norvane_glew GLEW::GLEW)
    endif()
    get_target_property(_norvane_glew_defs ${_norvane_glew} INTERFACE_COMPILE_DEFINITIONS)
    if(NOT "${_norvane_glew_defs}" MATCHES "GLEW_STATIC")
        set_property(TARGET ${_norvane_glew} APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC)
    endif()
endif()
find_dependency(glfw3 3.3)
find_dependency(PkgConfig)
if(NOT TARGET PkgConfig::MINIZIP)
    pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET GLOBAL minizip)
endif()

if(WIN32)
    set(CMAKE_FIND_LIBRARY_SUFFIXES "${_norvane_suffixes}")
endif()

set(NORVANE_DEPENDENCIES
    PkgConfig::MINIZIP PNG::PNG JPEG::JPEG ZLIB::ZLIB
    glfw GLEW::GLEW OpenGL::GLU OpenGL::GL)
