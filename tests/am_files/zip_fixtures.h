// The ZIP archive tests' fixtures, written by make_zip_fixtures.py at build
// time.
#ifndef NORVANE_TESTS_ZIP_FIXTURES_H
#define NORVANE_TESTS_ZIP_FIXTURES_H

#include "norvane/am_archive.h"

#include "am_record.h"  // contents

#include <string>  // paths and contents

namespace amtest {

using norvane::am::ArchiveZIP;

inline std::string fixture(const char* name) {
    return std::string(NORVANE_TEST_BINARY_DIR) + "/zip/" + name;
}

const std::string kStored = "stored bytes\n";

}  // namespace amtest

#endif
