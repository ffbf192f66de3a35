// Records as the archives read and write them: made from bytes, read back.
#ifndef NORVANE_TESTS_AM_RECORD_H
#define NORVANE_TESTS_AM_RECORD_H

#include "norvane/am_file.h"

#include <cstring>  // memcpy into record buffers
#include <string>   // names and contents

namespace amtest {

using norvane::am::FileStructure;
using norvane::am::TSmartPtr;

inline TSmartPtr<FileStructure> makeRecord(const std::string& name, const std::string& bytes) {
    TSmartPtr<FileStructure> file(new FileStructure);
    file->mName = name;
    file->mSize = static_cast<int>(bytes.size());
    file->mData = new char[bytes.size()];
    std::memcpy(file->mData, bytes.data(), bytes.size());
    return file;
}

inline std::string contents(const TSmartPtr<FileStructure>& file) {
    return std::string(file->mData, static_cast<std::size_t>(file->mSize));
}

}  // namespace amtest

#endif
