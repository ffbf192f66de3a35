#include "norvane/am_archive.h"

#include <gtest/gtest.h>

#include "zip_fixtures.h"  // fixture, kStored, contents

#include <cstring>  // memcpy into the record offered for writing
#include <string>   // names and contents

using namespace amtest;

namespace {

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

TSmartPtr<FileStructure> someRecord() {
    TSmartPtr<FileStructure> file(new FileStructure);
    file->mName = "Stored.txt";
    file->mSize = 3;
    file->mData = new char[3];
    std::memcpy(file->mData, "new", 3);
    return file;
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
