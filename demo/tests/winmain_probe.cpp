// A program entered through the real WinMain whose main writes what it was
// given, one line each (argc first), to the file named by WINMAIN_PROBE_OUT.
#include <cstdio>   // the report file
#include <cstdlib>  // getenv

int main(int argc, char** argv) {
    const char* path = std::getenv("WINMAIN_PROBE_OUT");
    std::FILE* out = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (out == nullptr) {
        return 3;
    }
    std::fprintf(out, "%d\n", argc);
    for (int i = 0; i < argc; ++i) {
        std::fprintf(out, "%s\n", argv[i] != nullptr ? argv[i] : "(null)");
    }
    std::fprintf(out, "%s\n", argv[argc] == nullptr ? "end" : "no end");
    return std::fclose(out) == 0 ? 0 : 4;
}
