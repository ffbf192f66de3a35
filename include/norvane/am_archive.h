// Archives: sources of files by name. am::ArchiveBase is the interface the
// asset manager asks; am::ArchiveDirectory reads and writes a directory of the
// file system, am::ArchiveZIP reads the members of one ZIP file.
#ifndef NORVANE_AM_ARCHIVE_H
#define NORVANE_AM_ARCHIVE_H

#include "norvane/am_file.h"  // FileStructure and TSmartPtr, what archives carry

#include <string>  // std::string for paths and names

namespace norvane {
namespace am {

// A source of files by name. Archives are created with new and deleted
// through this interface by their owner; they are not copied.
class ArchiveBase {
public:
    ArchiveBase() = default;
    ArchiveBase(const ArchiveBase&) = delete;
    ArchiveBase& operator=(const ArchiveBase&) = delete;
    virtual ~ArchiveBase() = default;

    // The named file as a record named `name` exactly as given; an empty
    // pointer when this archive cannot supply it. Throws std::bad_alloc when
    // the file's buffer cannot be allocated; nothing else.
    virtual TSmartPtr<FileStructure> readFile(const std::string& name) = 0;

    // Stores the record under its mName; true when stored. Throws nothing.
    virtual bool writeFile(TSmartPtr<FileStructure> file) = 0;

    // Does nothing; no archive keeps anything to refresh.
    virtual void refresh() {}
};

// The files of one directory, read whole and written whole.
class ArchiveDirectory : public ArchiveBase {
public:
    // An archive on `path` ("" = the working directory); a '/' is appended
    // unless the path is empty or already ends in '/' or '\'. The file system
    // is not looked at. Throws std::bad_alloc only.
    explicit ArchiveDirectory(const std::string& path);
    ~ArchiveDirectory() override;

    // Reads base path + `name` (joined as text, the name unchanged). Empty when
    // the file cannot be opened, is a directory, its size cannot be read or
    // exceeds INT_MAX bytes, or it cannot be read to the end.
    // Throws std::bad_alloc when the buffer cannot be allocated.
    TSmartPtr<FileStructure> readFile(const std::string& name) override;

    // Writes the record to base path + mName, creating missing directories.
    // A symbolic link is written through: the file it names is replaced and
    // the link stays; a chain of more links than the system follows (or a
    // loop) is refused. The bytes go to a temporary file beside that file (one
    // name per target, ".<name>.tmp", which the next write reuses), which then
    // replaces it in one rename. Writers of one file, in any process, take
    // turns, so each save is whole and the last to finish stays. On false (an
    // empty pointer, an existing file that this process may not write, a
    // directory that cannot be created, a failed write or close) the old file
    // is untouched and no temporary file is left. Throws nothing.
    bool writeFile(TSmartPtr<FileStructure> file) override;

    // Creates every missing directory named by a prefix of `path` that ends
    // before a '/' or '\', skipping a leading run of '.', '/' and '\'; the text
    // after the last separator is not created. True when each prefix was
    // created or something of that name exists already (an empty path: true);
    // false at the first other failure. Throws nothing.
    bool makeDirectories(const std::string& path);

    // Creates one directory (mode 0777 before the umask); true when it was
    // created or something of that name exists already. Throws nothing.
    static bool makeDirectory(const std::string& path);

private:
    std::string mBasePath;  // the path given, ending in a separator unless empty
};

// The members of one ZIP file, read only. Member names are found without
// regard to ASCII letter case.
class ArchiveZIP : public ArchiveBase {
public:
    // Opens the ZIP file at `path` (unchanged). A missing or damaged file
    // still makes an archive, whose reads are all empty. Throws nothing.
    explicit ArchiveZIP(const std::string& path);
    // Closes the ZIP file, and a member left open with it.
    ~ArchiveZIP() override;

    // The member named `name` after dropping one leading '.' and then one
    // '\', or one '/' when the name is longer than one character ("./a",
    // ".\a" and "/a" all name "a"). The record is named `name` as given.
    // Empty when there is no such member, it declares a size that its data
    // cannot produce (stored: other than its compressed size; deflated: over
    // 1032 times that) or over 256 MiB, or it cannot be read whole or fails
    // its CRC check. Throws std::bad_alloc when the buffer cannot be allocated.
    TSmartPtr<FileStructure> readFile(const std::string& name) override;

    // Always false: ZIP archives are read only. Throws nothing.
    bool writeFile(TSmartPtr<FileStructure> file) override;

private:
    void* mHandle;  // minizip's unzFile; null when the file did not open
};

}  // namespace am
}  // namespace norvane

#endif
