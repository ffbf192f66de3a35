// randomFloat where rand() reaches 2^31 - 1.
#include "effect.h"

#include <cstdlib>  // rand

float randomFloat() {
    // × 2^-31 in single precision: the largest draws round up to exactly 1.
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}
