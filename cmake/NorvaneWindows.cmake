# What the Windows build needs besides the engine's libraries: Wine to run
# the tests, and the audio layer's SDL2 and SDL2_mixer under the names that
# the Linux build links.

# CTest and GoogleTest's test discovery start every Windows program through
# the emulator when the build runs on Linux.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(NORVANE_WINE wine)
    if(NORVANE_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR "${NORVANE_WINE}")
    endif()
endif()

# Static installs of SDL2 and SDL2_mixer may define only SDL2::SDL2-static
# and SDL2_mixer::SDL2_mixer-static; the shared names then stand for them, so
# that audio/ links the same names on both systems. SDL_MAIN_HANDLED: the
# programs keep their own main (and mirelon its WinMain), which SDL's header
# would otherwise rename to SDL_main.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
foreach(pair IN ITEMS "SDL2::SDL2=SDL2::SDL2-static"
                      "SDL2_mixer::SDL2_mixer=SDL2_mixer::SDL2_mixer-static")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 static)
    if(NOT TARGET ${name})
        if(NOT TARGET ${static})
            message(FATAL_ERROR "Neither ${name} nor ${static} in ${NORVANE_WINDOWS_PREFIX}")
        endif()
        add_library(${name} INTERFACE IMPORTED)
        target_link_libraries(${name} INTERFACE ${static})
    endif()
    get_target_property(real ${name} ALIASED_TARGET)
    if(NOT real)
        set(real ${name})
    endif()
    set_property(TARGET ${real} APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED)
endforeach()

# GLEW is linked statically; every file that includes its header must know,
# also the tests', which get the engine's GLEW only as a link dependency.
add_compile_definitions(GLEW_STATIC)
