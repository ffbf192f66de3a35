/*
 * Tests ArchiveDirectory's reads and writes on real files below the fixture's temporary directory,
 * setting up with put and checking with get and listing, which go around the archive. Each test
 * runs a table of cases and tags each failure with its path. Together the tests fix how base and
 * name are joined, which names read as absent, and that writes create missing directories, replace
 * files whole and leave no temporary file. They also cover what makeDirectories creates and how
 * symbolic links are followed and kept.
 */
#include "directory_archive_fixture.h"  // DirectoryArchive, makeRecord, contents

#include <filesystem>  // temporary directory tree, listings and checks
#include <set>         // directory listings
#include <string>      // paths and contents

using namespace amtest;

// The name is appended to the base as text, so a trailing slash, "./" and ".." resolve as the
// system resolves them, and an empty base takes an absolute name. The record keeps the name as it
// was given.
TEST_F(DirectoryArchive, JoinsBasePathAndNameAsText) {
    put("a.txt", "alpha");
    // The explicit length 4 keeps the NUL and the CR LF bytes, which a plain literal would cut at
    // the NUL; reads must return them unchanged.
    put("sub/b.bin", std::string("b\0\r\n", 4));
    // Base "d\" plus "x" gives the text d\x, which names this file whether the system takes the
    // backslash as part of a name or as a separator.
    put("d\\x", "backslash is part of the name here");
    put("empty", "");
    const struct {
        std::string base, name, expected;
    } cases[] = {
        {mRoot, "a.txt", "alpha"},
        {mRoot + "/", "a.txt", "alpha"},
        {mRoot + "/./", "sub/b.bin", std::string("b\0\r\n", 4)},
        {mRoot + "/sub", "../a.txt", "alpha"},
        {mRoot + "/d\\", "x", "backslash is part of the name here"},
        {"", mRoot + "/a.txt", "alpha"},
        {mRoot, "empty", ""},
    };
    for (const auto& c : cases) {
        ArchiveDirectory archive(c.base);
        archive.refresh();
        const TSmartPtr<FileStructure> file = archive.readFile(c.name);
        ASSERT_TRUE(file) << c.base << " + " << c.name;
        EXPECT_EQ(file->mName, c.name);
        EXPECT_EQ(contents(file), c.expected) << c.base << " + " << c.name;
        // The archive must keep no reference of its own to a record it returns.
        EXPECT_EQ(file.mRefCount->mCount, 1);
    }
}

// Each case must read as an empty pointer: a missing file, a directory named plainly, by an empty
// name or with a trailing slash, a missing base, and a base that is a regular file.
TEST_F(DirectoryArchive, AbsentFilesDirectoriesAndMissingBases) {
    put("sub/a.txt", "a");
    const struct {
        std::string base, name;
    } cases[] = {
        {mRoot, "missing.txt"},
        {mRoot, "sub"},  // opening a directory for reading succeeds on Linux
        {mRoot, ""},
        {mRoot, "sub/"},
        {mRoot + "/nowhere", "a.txt"},
        {mRoot + "/sub/a.txt", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ArchiveDirectory(c.base).readFile(c.name)) << c.base << " + " << c.name;
    }
}

TEST_F(DirectoryArchive, WritesCreateMissingDirectoriesAndReplaceFiles) {
    put("old.txt", "a much longer old content");
    put(".old.txt.tmp", "left by a save that was killed");  // the next save replaces it
    ArchiveDirectory archive(mRoot);
    const struct {
        std::string name, bytes;
    } cases[] = {
        {"sub/new/file.txt", std::string("x\0y", 3)},
        {"old.txt", "short"},
        {"empty.txt", ""},
        {"./dot/f", "f"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(archive.writeFile(makeRecord(c.name, c.bytes))) << c.name;
        // get reads the disk directly, so each write is checked there before readFile reads it
        // back through the archive.
        EXPECT_EQ(get(c.name), c.bytes) << c.name;
        const TSmartPtr<FileStructure> back = archive.readFile(c.name);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(contents(back), c.bytes);
    }
    // The stale .old.txt.tmp is gone and no other temporary file remains, and "./dot/f" created
    // only dot and dot/f.
    EXPECT_EQ(listing(), (std::set<std::string>{"sub", "sub/new", "sub/new/file.txt", "old.txt",
                                                "empty.txt", "dot", "dot/f"}));
}

TEST_F(DirectoryArchive, MakeDirectoriesCreatesEveryPrefixBeforeASeparator) {
    put("plain", "a regular file");
    ArchiveDirectory archive("");
    const std::string r = mRoot;
    const struct {
        std::string path;
        bool result;
        std::set<std::string> after;  // every entry below the root
    } cases[] = {
        {"", true, {"plain"}},
        {r + "/a/b/c.txt", true, {"plain", "a", "a/b"}},
        {r + "/a//d/", true, {"plain", "a", "a/b", "a/d"}},
        {r + "/e\\f", true, {"plain", "a", "a/b", "a/d", "e"}},
        {r + "/plain/x.txt", true, {"plain", "a", "a/b", "a/d", "e"}},
        {r + "/plain/g/x.txt", false, {"plain", "a", "a/b", "a/d", "e"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(archive.makeDirectories(c.path), c.result) << c.path;
        EXPECT_EQ(listing(), c.after) << c.path;
    }
    // makeDirectory makes one level: an existing directory or regular file counts as success, and
    // a missing parent fails.
    EXPECT_TRUE(ArchiveDirectory::makeDirectory(r + "/a"));
    EXPECT_TRUE(ArchiveDirectory::makeDirectory(r + "/plain"));
    EXPECT_FALSE(ArchiveDirectory::makeDirectory(r + "/none/x"));
}

TEST_F(DirectoryArchive, WriteThroughARegularFileFailsAndLeavesNothing) {
    put("plain", "a regular file");
    ArchiveDirectory archive(mRoot);
    // A path through a regular file fails at any depth, as does an empty record. Afterwards the
    // file is unchanged and nothing has been added beside it.
    EXPECT_FALSE(archive.writeFile(makeRecord("plain/x.txt", "x")));
    EXPECT_FALSE(archive.writeFile(makeRecord("plain/sub/x.txt", "x")));
    EXPECT_FALSE(archive.writeFile(TSmartPtr<FileStructure>()));
    EXPECT_EQ(get("plain"), "a regular file");
    EXPECT_EQ(listing(), std::set<std::string>{"plain"});
}

TEST_F(DirectoryArchive, WritesGoThroughSymbolicLinksAndTheLinksStay) {
    if (!symbolicLinksWork()) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    put("real/settings.xml", "old");
    fs::create_directory(mRoot + "/sub");
    const struct {
        std::string link, target, linkText;  // the link's text, as it names the target
    } cases[] = {
        {"relative.xml", "real/settings.xml", "real/settings.xml"},
        {"absolute.xml", "real/settings.xml", mRoot + "/real/settings.xml"},
        {"sub/up.xml", "real/settings.xml", "../real/settings.xml"},
        {"chain.xml", "real/settings.xml", "sub/up.xml"},
        {"dangling.xml", "real/created.xml", "real/created.xml"},
    };
    for (const auto& c : cases) {
        // Link texts are relative to the link's own directory, so sub/up.xml goes up to real/, and
        // chain.xml reaches the file through sub/up.xml.
        fs::create_symlink(c.linkText, mRoot + "/" + c.link);
    }
    ArchiveDirectory archive(mRoot);
    for (const auto& c : cases) {
        const std::string bytes = "written through " + c.link;
        EXPECT_TRUE(archive.writeFile(makeRecord(c.link, bytes))) << c.link;
        EXPECT_TRUE(fs::is_symlink(mRoot + "/" + c.link)) << c.link;
        EXPECT_EQ(get(c.target), bytes) << c.link;
    }
    EXPECT_EQ(listing(), (std::set<std::string>{"real", "real/settings.xml", "real/created.xml",
                                                "sub", "sub/up.xml", "relative.xml", "absolute.xml",
                                                "chain.xml", "dangling.xml"}));
}

// 40 links must be followed and 41 must not, the per-path limit these cases expect of the system,
// and a two-link loop must fail. A failed write leaves the file, every link and the listing
// unchanged.
TEST_F(DirectoryArchive, ChainsOfLinksAreFollowedAsFarAsTheSystemFollowsThem) {
    if (!symbolicLinksWork()) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    const struct {
        int links;  // chain/l1 -> chain/l2 -> ... -> chain/l<links>
        bool loop;  // the last link names the first instead of the file
        bool written;
    } cases[] = {{40, false, true}, {41, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        // Each case gets its own directory, such as chain40, chain41 or chain2loop, so earlier
        // cases' links are not in the way.
        const std::string chain = "chain" + std::to_string(c.links) + (c.loop ? "loop" : "");
        SCOPED_TRACE(chain);
        put(chain + "/real.xml", "old");
        for (int link = 1; link <= c.links; ++link) {
            // For links = 3: l1 names l2, l2 names l3, and l3 names real.xml, or l1 when loop is
            // set.
            const std::string next = link < c.links ? "l" + std::to_string(link + 1)
                                     : c.loop       ? "l1"
                                                    : "real.xml";
            fs::create_symlink(next, mRoot + "/" + chain + "/l" + std::to_string(link));
        }
        // Taken after the chain is built, so it holds earlier cases' entries too; an equal listing
        // afterwards means the write left no temporary file.
        const std::set<std::string> before = listing();
        EXPECT_EQ(ArchiveDirectory(mRoot).writeFile(makeRecord(chain + "/l1", "new")), c.written);
        EXPECT_EQ(get(chain + "/real.xml"), c.written ? "new" : "old");
        for (int link = 1; link <= c.links; ++link) {
            EXPECT_TRUE(fs::is_symlink(mRoot + "/" + chain + "/l" + std::to_string(link))) << link;
        }
        EXPECT_EQ(listing(), before);
    }
}
