// Opens arbitrary bytes as a ZIP archive and reads every member it lists, by
// its own name and by a few of the name forms that readers accept.
#include "norvane/am_archive.h"

#include <cctype>   // toupper for a case-changed name
#include <cstddef>  // size_t for the fuzzer's entry point
#include <cstdint>  // uint8_t for the fuzzer's entry point
#include <cstdio>   // fopen/fwrite: the archive must be a file
#include <string>   // member names

#include <minizip/unzip.h>  // unzGoToFirstFile/unzGoToNextFile list the members
#include <unistd.h>         // getpid, unlink

namespace {

const std::string& archivePath() {
    static const std::string path = "/tmp/fuzz_am_zip_" + std::to_string(getpid()) + ".zip";
    return path;
}

void readMember(norvane::am::ArchiveZIP& archive, const std::string& name) {
    const norvane::am::TSmartPtr<norvane::am::FileStructure> file = archive.readFile(name);
    if (file && file->mSize > 0) {
        // Touch both ends so that a wrong size shows up under the sanitizers.
        volatile char first = file->mData[0];
        volatile char last = file->mData[file->mSize - 1];
        (void)first;
        (void)last;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(archivePath().c_str(), "wb");
    if (!out) {
        return 0;
    }
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) {
        return 0;
    }

    norvane::am::ArchiveZIP archive(archivePath());
    unzFile listing = unzOpen(archivePath().c_str());
    // Both hold the file open: it can go now, and no run leaves it behind.
    unlink(archivePath().c_str());
    if (!listing) {
        readMember(archive, "anything");
        return 0;
    }
    int members = 0;
    for (int status = unzGoToFirstFile(listing); status == UNZ_OK && members < 64;
         status = unzGoToNextFile(listing), ++members) {
        char name[512];
        unz_file_info info;
        if (unzGetCurrentFileInfo(listing, &info, name, sizeof(name), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            break;
        }
        const std::string member(name);
        std::string upper = member;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        readMember(archive, member);
        readMember(archive, "./" + member);
        readMember(archive, upper);
    }
    unzClose(listing);
    norvane::am::TSmartPtr<norvane::am::FileStructure> record(new norvane::am::FileStructure);
    archive.writeFile(record);
    return 0;
}
