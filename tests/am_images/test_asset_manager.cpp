// The asset manager: archive types from paths, search order, writes, images
// from directories and ZIP files.
#include "norvane/am_assetmanager.h"  // AssetManager
#include "norvane/exception.h"        // norvane::Exception and its messages

#include "support.h"  // fixtures, records and reference pixels

#include <gtest/gtest.h>  // GoogleTest

#include "test_files.h"  // testfiles::TempDir and WorkingDir

#include <filesystem>    // directory trees for archives
#include <fstream>       // writing test files
#include <string>        // std::string
#include <system_error>  // std::error_code: names the system refuses

using namespace norvane::am;
namespace fs = std::filesystem;

namespace {

// Leaves nothing where the system allows no such name (a ':' on Windows).
void writeText(const fs::path& path, const std::string& text) {
    std::error_code refused;
    fs::create_directories(path.parent_path(), refused);
    std::ofstream(path, std::ios::binary) << text;
}

std::string textOf(const TSmartPtr<FileStructure>& file) {
    return file ? std::string(file->mData, file->mSize) : "(none)";
}

// Runs each test in a fresh directory tree: root/ with work/ as the working
// directory, so that relative archive paths land inside it.
class AssetManagerTest : public ::testing::Test {
protected:
    testfiles::TempDir mDir{"am_images"};
    const fs::path mRoot = mDir.path();

private:
    static fs::path made(const fs::path& dir) {
        fs::create_directories(dir);
        return dir;
    }
    testfiles::WorkingDir mCwd{made(mRoot / "work")};
};

}  // namespace

TEST_F(AssetManagerTest, AddArchiveChoosesTheTypeFromThePath) {
    const fs::path zip = amtest::fixture("pack.zip");
    const struct {
        const char* path;
        int index;          // what addArchive returns
        const char* place;  // where f.txt must lie to be found, relative to work/
        bool isZip;         // place is a ZIP file holding f.txt
    } cases[] = {
        {"./", 0, "f.txt", false},
        {"./data", 0, "data/f.txt", false},
        {"data", 0, "data/f.txt", false},
        {".", 0, "f.txt", false},
        {"..", 0, "../f.txt", false},
        {"zip://music.zip", 0, "music.zip", true},
        {"ZIP://a/b.zip", 0, "a/b.zip", true},
        {"pack.zip", 0, "pack.zip", true},
        {"pack.ZIP", 0, "pack.ZIP", true},
        {"data.dir", -1, nullptr, false},
        {"dir://x", -1, nullptr, false},
        {"zip://", 0, "zip:/f.txt", false},       // nothing after "://": a directory
        {"./zip://x", 0, "zip:/x/f.txt", false},  // a '/' comes first: a directory
        {"", -1, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied, not removed: Windows removes no working directory.
        fs::current_path(mRoot);
        for (const auto& entry : fs::directory_iterator(mRoot)) {
            fs::remove_all(entry.path());
        }
        fs::create_directories(mRoot / "work");
        fs::current_path(mRoot / "work");
        bool placed = false;
        if (c.place != nullptr) {
            const fs::path place = mRoot / "work" / c.place;
            if (c.isZip) {
                fs::create_directories(place.parent_path());
                fs::copy_file(zip, place);
            } else {
                writeText(place, "dir");
            }
            placed = fs::exists(place);
            // Windows has no "zip:" directory: nothing can be found there.
            EXPECT_TRUE(placed || std::string(c.place).find(':') != std::string::npos);
        }
        AssetManager assets;
        EXPECT_EQ(assets.addArchive(c.path), c.index);
        EXPECT_TRUE(assets.addPath(c.path));
        EXPECT_EQ(textOf(assets.loadFile("f.txt")), placed ? (c.isZip ? "zip" : "dir") : "(none)");
        // A failed add leaves the list as it was.
        EXPECT_EQ(assets.addArchive("./"), c.index == -1 ? 0 : 2);
    }
}

TEST_F(AssetManagerTest, SearchesInOrderFromTheIndexedArchive) {
    writeText("one/both.txt", "one");
    writeText("two/both.txt", "two");
    writeText("one/only1.txt", "only one");
    AssetManager assets;
    EXPECT_FALSE(assets.loadFile("both.txt"));
    EXPECT_EQ(assets.addArchive("one"), 0);
    EXPECT_EQ(assets.addArchive("two"), 1);
    EXPECT_EQ(assets.addArchive("three"), 2);  // missing: added all the same
    EXPECT_EQ(textOf(assets.loadFile("both.txt")), "one");
    EXPECT_EQ(textOf(assets.loadFile("both.txt", 1)), "two");
    EXPECT_EQ(textOf(assets.loadFile("only1.txt", 1)), "only one");
    EXPECT_EQ(textOf(assets.loadFile("missing.txt")), "(none)");
    assets.refresh();
    assets.refresh(1);
}

TEST_F(AssetManagerTest, WritesToTheFirstArchive) {
    AssetManager empty;
    auto record = amtest::record("w.txt", {'h', 'i'});
    EXPECT_FALSE(empty.writeFile(record));

    AssetManager assets;
    assets.addArchive("one");
    assets.addArchive("two");
    EXPECT_TRUE(assets.writeFile(record));
    EXPECT_TRUE(fs::exists("one/w.txt"));
    EXPECT_FALSE(fs::exists("two/w.txt"));
    EXPECT_TRUE(assets.writeFile(record, 1));
    EXPECT_EQ(textOf(assets.loadFile("w.txt", 1)), "hi");

    AssetManager zipFirst;
    zipFirst.addArchive(amtest::fixture("pack.zip"));
    zipFirst.addArchive("one");
    EXPECT_FALSE(zipFirst.writeFile(record));  // ZIP archives are read only
}

TEST_F(AssetManagerTest, LoadsImagesFromZipArchivesByProtocolAndExtension) {
    fs::copy_file(amtest::fixture("pack.zip"), "pack.zip");
    for (const char* path : {"zip://pack.zip", "pack.zip"}) {
        SCOPED_TRACE(path);
        AssetManager assets;
        ASSERT_EQ(assets.addArchive(path), 0);
        Image image = assets.loadImage("images/rgba8.png");
        EXPECT_EQ(image->getWidth(), 19);
        EXPECT_EQ(image->getHeight(), 13);
        EXPECT_EQ(textOf(assets.loadFile("F.TXT")), "zip");
    }
}

TEST_F(AssetManagerTest, LoadImageReportsMissingFiles) {
    AssetManager assets;
    try {
        assets.loadImage("font.png");
        ADD_FAILURE() << "no exception";
    } catch (const norvane::Exception& e) {
        EXPECT_STREQ(e.what(), "loadImage, File not found (font.png)");
    }
}

TEST_F(AssetManagerTest, SavesUncachedImagesThroughTheFirstArchive) {
    AssetManager assets;
    assets.addArchive("out");
    assets.addArchive(amtest::fixture(""));
    Image loose = assets.loadImage("rgba8.png", -1, true);
    EXPECT_TRUE(assets.saveImage("sub/copy.png", loose));
    Image back = assets.loadImage("sub/copy.png");
    EXPECT_EQ(std::vector<unsigned char>(back->getData(), back->getData() + 19 * 13 * 4),
              std::vector<unsigned char>(loose->getData(), loose->getData() + 19 * 13 * 4));
    EXPECT_FALSE(assets.saveImage("copy.jpg", loose));
    EXPECT_FALSE(fs::exists("out/copy.jpg"));
}
