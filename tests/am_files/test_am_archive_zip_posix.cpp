// Declared member sizes against an address-space limit (RLIMIT_AS), set in a
// forked child: a reader that believed them would fail to allocate.
#include "zip_fixtures.h"  // fixture, kStored, contents

#include <gtest/gtest.h>

#include "child_process.h"  // testfiles::runInChild under a memory limit

#include <fstream>  // /proc/self/statm: the address space in use
#include <new>      // std::bad_alloc from an allocation over the limit
#include <string>   // names and contents

#include <sys/resource.h>  // setrlimit(RLIMIT_AS)
#include <unistd.h>        // sysconf(_SC_PAGESIZE)

using namespace amtest;

namespace {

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
