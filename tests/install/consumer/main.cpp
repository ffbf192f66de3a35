// Uses the engine only through its installed headers.
#include <norvane/exception.h>

#include <cstring>

int main() {
    try {
        throw norvane::Exception("installed %s", "ok");
    } catch (const norvane::Exception& e) {
        return std::strcmp(e.what(), "installed ok") == 0 ? 0 : 1;
    }
}
