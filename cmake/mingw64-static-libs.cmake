# Read by toolchain-mingw64.cmake as CMAKE_USER_MAKE_RULES_OVERRIDE, after
# CMake's platform files: find static libraries (.a) only.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
