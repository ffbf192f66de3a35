#include "norvane/am_archive.h"

#include <zlib.h>  // Z_DEFLATED, the compression method that may expand

#include <minizip/unzip.h>  // unzOpen and friends: the ZIP reader

namespace norvane {
namespace am {

namespace {

// minizip's case-insensitive name comparison; its default (0) is
// case-sensitive on this platform.
constexpr int kIgnoreCase = 2;

// No asset comes near this; a member that claims more is damaged or hostile.
constexpr unsigned long kMaxMemberSize = 256ul << 20;

// Deflate expands at most about 1032 times (258 bytes from 2 bits).
constexpr unsigned long kMaxDeflateRatio = 1032;

// Whether the member's compressed data can produce the size it declares, so
// that the buffer is never larger than the data can fill: stored data is
// copied as it is, deflated data expands by at most kMaxDeflateRatio.
bool plausibleSize(const unz_file_info& info) {
    if (info.uncompressed_size > kMaxMemberSize) {
        return false;
    }
    if (info.compression_method == Z_DEFLATED) {
        return info.uncompressed_size / kMaxDeflateRatio <= info.compressed_size;
    }
    return info.uncompressed_size == info.compressed_size;
}

// The member a name asks for: one leading '.' goes, then one '\', or one '/'
// when the name is longer than one character.
std::string memberName(const std::string& name) {
    std::string::size_type skip = (!name.empty() && name[0] == '.') ? 1 : 0;
    if (name[skip] == '\\' || (name[skip] == '/' && name.size() > 1)) {
        ++skip;
    }
    return name.substr(skip);
}

}  // namespace

ArchiveZIP::ArchiveZIP(const std::string& path) : mHandle(unzOpen(path.c_str())) {}

ArchiveZIP::~ArchiveZIP() {
    if (mHandle) {
        unzClose(mHandle);
    }
}

TSmartPtr<FileStructure> ArchiveZIP::readFile(const std::string& name) {
    const std::string member = memberName(name);
    if (!mHandle || unzLocateFile(mHandle, member.c_str(), kIgnoreCase) != UNZ_OK) {
        return TSmartPtr<FileStructure>();
    }
    unz_file_info info;
    char storedName[512];
    if (unzGetCurrentFileInfo(mHandle, &info, storedName, sizeof(storedName), nullptr, 0, nullptr,
                              0) != UNZ_OK ||
        !plausibleSize(info) || unzOpenCurrentFilePassword(mHandle, nullptr) != UNZ_OK) {
        return TSmartPtr<FileStructure>();
    }
    const int size = static_cast<int>(info.uncompressed_size);
    TSmartPtr<FileStructure> file(new FileStructure);
    file->mName = name;
    file->mSize = size;
    file->mData = new char[size];
    int filled = 0;
    while (filled < size) {
        const int got =
            unzReadCurrentFile(mHandle, file->mData + filled, static_cast<unsigned>(size - filled));
        if (got < 0) {
            // The member stays open; opening the next one or unzClose closes it.
            return TSmartPtr<FileStructure>();
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    // A member that ends early has no CRC check and would leave bytes unset.
    if (unzCloseCurrentFile(mHandle) != UNZ_OK || filled < size) {
        return TSmartPtr<FileStructure>();
    }
    return file;
}

bool ArchiveZIP::writeFile(TSmartPtr<FileStructure> /*file*/) {
    return false;
}

}  // namespace am
}  // namespace norvane
