// Uses each library of the Windows prefix once, as the engine does, and says
// what it saw. Run in a folder holding check.zip (check.png inside),
// check.jpg (16x8) and check.ogg, which tools/windows/check.sh makes; the
// two pictures are filled with #336699. Exits 0 when everything worked.
#include <GL/glew.h>        // GLEW first: it replaces gl.h
#include <GLFW/glfw3.h>     // the window and its GL context
#define SDL_MAIN_HANDLED    // this program's main stays main
#include <SDL.h>            // SDL_Init for the audio
#include <SDL_mixer.h>      // Mix_OpenAudio, Mix_LoadMUS
#include <png.h>            // png_image: decoding from memory
#include <cstdio>           // FILE, which jpeglib.h names without including it
#include <jpeglib.h>        // jpeg_mem_src: decoding from memory
#include <minizip/unzip.h>  // unzOpen: minizip's reader
#include <zlib.h>           // crc32

#include <cstdlib>   // std::abs
#include <fstream>   // reading the JPEG file
#include <iostream>  // the report
#include <iterator>  // istreambuf_iterator
#include <string>    // messages
#include <vector>    // byte buffers

namespace {

// Counts failed checks across all the check functions; main turns a non-zero count into exit code
// 1.
int gFailures = 0;

void report(bool ok, const std::string& what) {
    std::cout << (ok ? "check: ok: " : "check: FAILED: ") << what << std::endl;
    if (!ok)
        ++gFailures;
}

// A tolerance is needed because the GL clear colour and the lossy JPEG may round each channel away
// from the exact value.
bool near(int value, int expected, int tolerance) {
    return std::abs(value - expected) <= tolerance;
}

// A missing file yields an empty vector rather than an error; checkJpeg treats empty as failure.
std::vector<unsigned char> readFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void checkGl() {
    if (!glfwInit()) {
        report(false, "glfwInit");
        return;
    }
    // glfwTerminate below still runs when window creation fails.
    GLFWwindow* window = glfwCreateWindow(64, 48, "check", nullptr, nullptr);
    report(window != nullptr, "glfwCreateWindow");
    if (window != nullptr) {
        glfwMakeContextCurrent(window);
        // glewInit needs the context made current on the line above, or it cannot load the GL
        // entry points.
        GLenum glew = glewInit();
        report(glew == GLEW_OK,
               std::string("glewInit: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)));
        const GLubyte* renderer = glGetString(GL_RENDERER);
        report(renderer != nullptr,
               std::string("GL_RENDERER ") +
                   (renderer ? reinterpret_cast<const char*>(renderer) : "(none)"));
        // glGenBuffers is a pointer GLEW fills in, so null means it was not loaded.
        report(glGenBuffers != nullptr, "glGenBuffers through GLEW");
        // Each channel times 255 gives 51, 102 and 153, which is #336699, the same colour as the
        // two pictures.
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        report(near(pixel[0], 51, 2) && near(pixel[1], 102, 2) && near(pixel[2], 153, 2),
               "glReadPixels after glClear: " + std::to_string(pixel[0]) + "," +
                   std::to_string(pixel[1]) + "," + std::to_string(pixel[2]));
        glfwDestroyWindow(window);
    }
    glfwTerminate();
}

void checkAudio() {
    SDL_SetMainReady();
    // The dummy driver must be chosen before SDL_Init, so the check needs no real sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        report(false, std::string("SDL_Init: ") + SDL_GetError());
        return;
    }
    report(std::string(SDL_GetCurrentAudioDriver()) == "dummy", "SDL audio driver dummy");
    // Mix_Init returns the flags it managed to initialise, so the OGG bit must be tested on its
    // own.
    report((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0, "Mix_Init(MIX_INIT_OGG)");
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        report(false, std::string("Mix_OpenAudio: ") + Mix_GetError());
    } else {
        Mix_Music* music = Mix_LoadMUS("check.ogg");
        report(music != nullptr,
               std::string("Mix_LoadMUS check.ogg: ") + (music ? "loaded" : Mix_GetError()));
        if (music != nullptr) {
            report(Mix_GetMusicType(music) == MUS_OGG, "the music is Ogg Vorbis");
            double seconds = Mix_MusicDuration(music);
            // The sound file is expected to last about one second, so anything from 0.9 to 1.1 s
            // passes.
            report(seconds > 0.9 && seconds < 1.1, "Mix_MusicDuration: " + std::to_string(seconds));
            report(Mix_PlayMusic(music, 0) == 0, "Mix_PlayMusic");
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
        Mix_CloseAudio();
    }
    // Mix_Quit and SDL_Quit run whether or not the audio device opened.
    Mix_Quit();
    SDL_Quit();
}

std::vector<unsigned char> unzipPng() {
    std::vector<unsigned char> bytes;
    unzFile zip = unzOpen("check.zip");
    report(zip != nullptr, "unzOpen check.zip");
    if (zip == nullptr)
        return bytes;
    // Zero-initialised, so when locating the file fails the report below shows CRC 0.
    unz_file_info info{};
    if (unzLocateFile(zip, "check.png", 0) == UNZ_OK &&
        unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        bytes.resize(info.uncompressed_size);
        // A negative error or a short read leaves the byte count different from the size, and the
        // buffer is then cleared.
        int read = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(zip);
        if (read != static_cast<int>(bytes.size()))
            bytes.clear();
    }
    unzClose(zip);
    // Starting crc32 from 0 computes a fresh CRC of the unpacked bytes, which must equal the CRC
    // the zip recorded for the file.
    report(!bytes.empty() && crc32(0, bytes.data(), static_cast<uInt>(bytes.size())) == info.crc,
           "check.png read from the zip, CRC " + std::to_string(info.crc));
    return bytes;
}

void checkPng(const std::vector<unsigned char>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // An empty buffer from a failed unzip fails here and is reported.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        report(false, std::string("png_image_begin_read_from_memory: ") + image.message);
        return;
    }
    // RGB gives three bytes per pixel, so the first pixel's red, green and blue are pixels[0] to
    // pixels[2]. A row stride of 0 below means rows are tightly packed.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    report(ok && image.width == 8 && image.height == 4 && pixels[0] == 0x33 && pixels[1] == 0x66 &&
               pixels[2] == 0x99,
           "PNG decoded from memory: " + std::to_string(image.width) + "x" +
               std::to_string(image.height));
    png_image_free(&image);
}

void checkJpeg() {
    std::vector<unsigned char> bytes = readFile("check.jpg");
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    bool ok = !bytes.empty() && jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    std::vector<unsigned char> row;
    if (ok) {
        // The output colour space must be set after the header is read and before decompression
        // starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        // One scanline buffer is reused for every line, so it ends up holding the last row; since
        // the picture is a single colour, any row will do.
        row.resize(info.output_width * info.output_components);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
    }
    // When ok is false the && stops before row, which is then empty, is indexed.
    report(ok && info.output_width == 16 && info.output_height == 8 && near(row[0], 0x33, 4) &&
               near(row[1], 0x66, 4) && near(row[2], 0x99, 4),
           "JPEG decoded from memory: " + std::to_string(info.output_width) + "x" +
               std::to_string(info.output_height));
    // The decompressor is destroyed even when reading the header failed.
    jpeg_destroy_decompress(&info);
}

}  // namespace

int main() {
    checkGl();
    checkAudio();
    // A failed unzip passes an empty vector, which checkPng reports as a failure instead of
    // decoding.
    checkPng(unzipPng());
    checkJpeg();
    std::cout << (gFailures == 0 ? "check: all passed" : "check: some failed") << std::endl;
    return gFailures == 0 ? 0 : 1;
}
