// What the display does differently on each platform, as compile-time
// constants; one header per platform, chosen here and nowhere else.
#ifndef NORVANE_DIS_PLATFORM_H
#define NORVANE_DIS_PLATFORM_H

#if defined(_WIN32)
#include "dis_platform_win32.h"
#else
#include "dis_platform_posix.h"
#endif

#endif
