#include "norvane/am_archive.h"

#include <gtest/gtest.h>

#include "child_process.h"  // testfiles::runInChild under a memory limit

#include <cstring>  // memcpy into the record offered for writing
#include <fstream>  // /proc/self/statm: the address space in use
#include <new>      // std::bad_alloc from an allocation over the limit
#include <string>   // names and contents

#include <sys/resource.h>  // setrlimit(RLIMIT_AS)
#include <unistd.h>        // sysconf(_SC_PAGESIZE)

using norvane::am::ArchiveZIP;
using norvane::am::FileStructure;
using norvane::am::TSmartPtr;

namespace {

// Made by make_zip_fixtures.py at build time.
std::string fixture(const char* name) {
    return std::string(NORVANE_TEST_BINARY_DIR) + "/zip/" + name;
}

const std::string kStored = "stored bytes\n";

std::string deflatedBytes() {
    std::string bytes(200 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

std::string fontBytes() {
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 256; ++i) {
            bytes += static_cast<char>(i);
        }
    }
    return bytes;
}

std::string contents(const TSmartPtr<FileStructure>& file) {
    return std::string(file->mData, static_cast<std::size_t>(file->mSize));
}

TSmartPtr<FileStructure> someRecord() {
    TSmartPtr<FileStructure> file(new FileStructure);
    file->mName = "Stored.txt";
    file->mSize = 3;
    file->mData = new char[3];
    std::memcpy(file->mData, "new", 3);
    return file;
}

// Limits this process's address space to what it uses now plus `headroom`
// bytes, so that a larger allocation fails. Not under AddressSanitizer, whose
// shadow memory needs far more address space than any limit allows: false.
bool limitAddressSpace(long headroom) {
#if defined(__SANITIZE_ADDRESS__)
    (void)headroom;
    return false;
#else
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + headroom);
    const rlimit bound{limit, limit};
    return pages > 0 && setrlimit(RLIMIT_AS, &bound) == 0;
#endif
}

}  // namespace

TEST(ZipArchive, FindsMembersByNameIgnoringCaseAndLeadingDotOrSeparator) {
    ArchiveZIP archive(fixture("good.zip"));
    const std::string stored = kStored, deflated = deflatedBytes(), font = fontBytes(), empty;
    const std::string long255 = "./" + std::string(255, 'l'), long256(256, 'M');
    const struct {
        const char* name;
        const std::string* expected;  // null: no such member
    } cases[] = {
        {"Stored.txt", &stored},
        {"stored.TXT", &stored},
        {"./stored.txt", &stored},
        {".\\Stored.txt", &stored},
        {"/Stored.txt", &stored},
        {".Stored.txt", &stored},   // a leading '.' goes even alone
        {"\\Stored.txt", &stored},  // so does a leading backslash
        {"deflated.bin", &deflated},
        {"DIR/font.png", &font},
        {"./dir/Font.PNG", &font},
        {"empty", &empty},
        {long255.c_str(), &stored},  // 255 characters once "./" is gone
        {"../Stored.txt", nullptr},  // looks for ./Stored.txt
        {"//Stored.txt", nullptr},   // only one separator goes
        {"dir\\Font.PNG", nullptr},  // inner backslashes stay
        {"Stored.tx", nullptr},
        {"missing", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"/", nullptr},
        {"dir", nullptr},
        {long256.c_str(), nullptr},  // longer names are never found
    };
    for (const auto& c : cases) {
        const TSmartPtr<FileStructure> file = archive.readFile(c.name);
        if (!c.expected) {
            EXPECT_FALSE(file) << c.name;
            continue;
        }
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(file->mName, c.name);
        EXPECT_EQ(file.mRefCount->mCount, 1);
        EXPECT_EQ(contents(file), *c.expected) << c.name;
    }
}

TEST(ZipArchive, DamagedMemberIsAbsentAndTheOthersStillRead) {
    ArchiveZIP archive(fixture("bad_crc.zip"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(archive.readFile("bad.txt"));
        const TSmartPtr<FileStructure> after = archive.readFile("after.txt");
        ASSERT_TRUE(after);
        EXPECT_EQ(contents(after), "after");
        const TSmartPtr<FileStructure> before = archive.readFile("BEFORE.txt");
        ASSERT_TRUE(before);
        EXPECT_EQ(contents(before), "before");
    }
}

TEST(ZipArchive, ArchivesThatDoNotOpenReadNothing) {
    for (const std::string& path : {fixture("missing.zip"), fixture("not_a_zip.zip"),
                                    std::string(NORVANE_TEST_BINARY_DIR), std::string()}) {
        ArchiveZIP archive(path);
        for (const char* name : {"Stored.txt", "empty", "", "./x"}) {
            EXPECT_FALSE(archive.readFile(name)) << path << ": " << name;
        }
        EXPECT_FALSE(archive.writeFile(someRecord())) << path;
    }
}

TEST(ZipArchive, WritesAreRefusedAndChangeNothing) {
    ArchiveZIP archive(fixture("good.zip"));
    const TSmartPtr<FileStructure> record = someRecord();
    EXPECT_FALSE(archive.writeFile(record));
    EXPECT_FALSE(archive.writeFile(TSmartPtr<FileStructure>()));
    EXPECT_EQ(record.mRefCount->mCount, 1);
    EXPECT_EQ(contents(record), "new");
    const TSmartPtr<FileStructure> stored = archive.readFile("Stored.txt");
    ASSERT_TRUE(stored);
    EXPECT_EQ(contents(stored), kStored);
}

// sizes.zip (the zip tool's, then patched) declares sizes that the members'
// data cannot produce; each must be absent without allocating its declared
// size: the reads run with 128 MiB of address space to spare.
TEST(ZipArchive, DeclaredSizesTheDataCannotProduceAreAbsentAndNotAllocated) {
    const std::string zeros(1 << 20, '\0');
    const struct {
        const char* name;
        const std::string* expected;  // null: absent
    } cases[] = {
        {"huge_stored", nullptr},                       // 1.9 GB declared, 13 bytes stored
        {"huge_deflated", nullptr},                     // 1.9 GB declared, 26 bytes deflated
        {"over_bound", nullptr},                        // 300 MiB: the deflate limit allows it
        {"long_deflated", nullptr},                     // the data ends before the declared size
        {"short_stored", nullptr},                      // one byte less than stored, CRC to match
        {"stored_ok", &kStored},    {"zeros", &zeros},  // deflated about 1000:1, near the limit
    };
    for (const auto& c : cases) {
        const testfiles::ChildEnd end = testfiles::runInChild([&c] {
            ArchiveZIP archive(fixture("sizes.zip"));
            limitAddressSpace(128 << 20);
            try {
                const TSmartPtr<FileStructure> file = archive.readFile(c.name);
                return (c.expected ? file && contents(file) == *c.expected : !file) ? 0 : 1;
            } catch (const std::bad_alloc&) {
                return 2;
            }
        });
        EXPECT_EQ(end.code, 0) << c.name
                               << (end.code == 2   ? ": allocated its declared size"
                                   : end.code == 1 ? ": wrong answer"
                                                   : ": child failed");
    }
}
