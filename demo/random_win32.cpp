// randomFloat on Windows, whose rand() stops at RAND_MAX = 32767.
#include "effect.h"

#include <cstdlib>  // rand

float randomFloat() {
    return static_cast<float>(std::rand()) / 32767.0f;
}
