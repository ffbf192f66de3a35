// Helpers of the am_images tests: fixture files, records and reference pixels.
#ifndef NORVANE_TESTS_AM_IMAGES_SUPPORT_H
#define NORVANE_TESTS_AM_IMAGES_SUPPORT_H

#include "norvane/am_file.h"  // FileStructure, TSmartPtr: records for the decoders

#include <gtest/gtest.h>  // ADD_FAILURE for unreadable fixtures

#include <cstring>  // memcpy into a record
#include <fstream>  // reading fixtures
#include <sstream>  // PNM headers
#include <string>   // paths
#include <vector>   // byte buffers

namespace amtest {

inline std::string fixture(const std::string& name) {
    return std::string(NORVANE_TEST_BINARY_DIR) + "/fixtures/" + name;
}

inline std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
    }
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// A record of exactly the given bytes, as an archive makes it.
inline norvane::am::TSmartPtr<norvane::am::FileStructure> record(const std::string& name,
                                                                 const std::vector<char>& bytes) {
    auto* file = new norvane::am::FileStructure;
    norvane::am::TSmartPtr<norvane::am::FileStructure> result(file);
    file->mName = name;
    file->mSize = static_cast<int>(bytes.size());
    file->mData = new char[bytes.size()];
    if (!bytes.empty()) {
        std::memcpy(file->mData, bytes.data(), bytes.size());
    }
    return result;
}

inline norvane::am::TSmartPtr<norvane::am::FileStructure> fixtureRecord(const std::string& name) {
    return record(name, readBytes(fixture(name)));
}

// A binary PNM (P5 grey, P6 RGB, P7 RGB_ALPHA, maxval 255) as BGRA bytes,
// alpha 255 where the file has none.
struct Bgra {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

inline Bgra readPnmAsBgra(const std::string& path) {
    const std::vector<char> bytes = readBytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::istringstream header(text);
    std::string magic, word;
    header >> magic;
    int width = 0, height = 0, channels = 0, maxval = 0;
    if (magic == "P7") {
        while (header >> word && word != "ENDHDR") {
            if (word == "WIDTH")
                header >> width;
            else if (word == "HEIGHT")
                header >> height;
            else if (word == "DEPTH")
                header >> channels;
            else if (word == "MAXVAL")
                header >> maxval;
            else if (word == "TUPLTYPE")
                header >> word;
        }
    } else {
        header >> width >> height >> maxval;
        channels = magic == "P5" ? 1 : 3;
    }
    EXPECT_EQ(maxval, 255) << path;
    const size_t start = static_cast<size_t>(header.tellg()) + 1;  // one whitespace byte
    const size_t count = size_t(width) * height;
    EXPECT_EQ(bytes.size(), start + count * channels) << path;
    Bgra out{width, height, std::vector<unsigned char>(count * 4)};
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
    for (size_t i = 0; i < count && start + (i + 1) * channels <= bytes.size(); ++i) {
        const unsigned char* p = in + i * channels;
        const unsigned char r = p[0], g = channels >= 3 ? p[1] : p[0],
                            b = channels >= 3 ? p[2] : p[0];
        out.pixels[i * 4 + 0] = b;
        out.pixels[i * 4 + 1] = g;
        out.pixels[i * 4 + 2] = r;
        out.pixels[i * 4 + 3] = channels == 4 ? p[3] : 255;
    }
    return out;
}

}  // namespace amtest

#endif
