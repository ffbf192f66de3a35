# Cross-builds for 64-bit Windows with Debian's MinGW-w64.
#
# The posix thread model: the default win32 model of GCC 12 has no std::thread
# or std::mutex, which the display uses. Everything is linked statically, so
# the programs need no MinGW DLL beside them.
#
# The Windows builds of the libraries are looked up in NORVANE_WINDOWS_PREFIX
# (tools/windows/build-deps.sh prints it), and only there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NORVANE_MINGW_TRIPLE}-windres)

set(NORVANE_WINDOWS_PREFIX "$ENV{NORVANE_WINDOWS_PREFIX}" CACHE PATH
    "Where the Windows builds of the libraries are installed")
set(CMAKE_FIND_ROOT_PATH /usr/${NORVANE_MINGW_TRIPLE} ${NORVANE_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${NORVANE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the Windows prefix only, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${NORVANE_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Static libraries only, never an import library (libz.dll.a sits beside
# libz.a in the MinGW folder): one would make the program need its DLL, or
# clash with the static copy another library brings. CMake's Windows-GNU
# platform file, read after this one, puts .dll.a first, so this is set in
# a rules override, which is read after the platform file.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw64-static-libs.cmake)
