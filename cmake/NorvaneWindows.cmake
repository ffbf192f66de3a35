# What the Windows build needs besides the engine's libraries: the audio
# layer's SDL2 and SDL2_mixer under the names the Linux build links.
#
# Their static installs define only SDL2::SDL2-static and
# SDL2_mixer::SDL2_mixer-static; the shared names are made to stand for them
# here, so that audio/ links the same names on both systems.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)

# SDL_MAIN_HANDLED: the programs keep their own main (and mirelon its
# WinMain); SDL's header would otherwise rename main to SDL_main.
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
    target_compile_definitions(${name} INTERFACE SDL_MAIN_HANDLED)
endforeach()
