#include "norvane/am_file.h"

#include <gtest/gtest.h>

#include <functional>  // std::function for the table's operations
#include <string>      // std::string for step names

using norvane::am::FileStructure;
using norvane::am::TSmartPtr;

namespace {

// Counts live instances so that deletion is observed, not assumed.
struct Counted {
    static int sAlive;
    Counted() { ++sAlive; }
    ~Counted() { --sAlive; }
};
int Counted::sAlive = 0;

using Ptr = TSmartPtr<Counted>;

int countOf(const Ptr& p) {
    return p.mRefCount ? p.mRefCount->mCount : 0;
}

}  // namespace

// Each step runs on three pointer slots and is followed by the expected count
// seen through each slot (0 = empty) and the number of live objects.
TEST(SmartPtr, FollowsTheCountingRulesStepByStep) {
    struct Step {
        const char* what;
        std::function<void(Ptr (&)[3])> run;
        int counts[3];
        int alive;
    };
    const Step steps[] = {
        {"attach null to empty", [](Ptr(&p)[3]) { p[0].attach(nullptr); }, {0, 0, 0}, 0},
        {"assign null object",
         [](Ptr(&p)[3]) { p[0] = static_cast<Counted*>(nullptr); },
         {0, 0, 0},
         0},
        {"attach A", [](Ptr(&p)[3]) { p[0].attach(new Counted); }, {1, 0, 0}, 1},
        {"copy A", [](Ptr(&p)[3]) { p[1] = p[0]; }, {2, 2, 0}, 1},
        {"self-assign", [](Ptr(&p)[3]) { p[0] = p[0]; }, {2, 2, 0}, 1},
        {"assign same record", [](Ptr(&p)[3]) { p[1] = p[0]; }, {2, 2, 0}, 1},
        {"empty to empty", [](Ptr(&p)[3]) { p[2] = Ptr(); }, {2, 2, 0}, 1},
        {"B into slot 2", [](Ptr(&p)[3]) { p[2] = new Counted; }, {2, 2, 1}, 2},
        {"B over one of A", [](Ptr(&p)[3]) { p[0] = p[2]; }, {2, 1, 2}, 2},
        {"B over last A frees A", [](Ptr(&p)[3]) { p[1] = p[2]; }, {3, 3, 3}, 1},
        {"release one", [](Ptr(&p)[3]) { p[0].release(); }, {0, 2, 2}, 1},
        {"release empty", [](Ptr(&p)[3]) { p[0].release(); }, {0, 2, 2}, 1},
        {"empty over B", [](Ptr(&p)[3]) { p[1] = p[0]; }, {0, 0, 1}, 1},
        {"attach C over last B", [](Ptr(&p)[3]) { p[2].attach(new Counted); }, {0, 0, 1}, 1},
        {"null over last C",
         [](Ptr(&p)[3]) { p[2] = static_cast<Counted*>(nullptr); },
         {0, 0, 0},
         0},
    };
    Ptr slots[3];
    for (const Step& s : steps) {
        s.run(slots);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(countOf(slots[i]), s.counts[i]) << s.what << ", slot " << i;
            EXPECT_EQ(static_cast<bool>(slots[i]), s.counts[i] != 0) << s.what << ", slot " << i;
        }
        EXPECT_EQ(Counted::sAlive, s.alive) << s.what;
    }
}

// A counter record that notes how many objects were alive when it was made.
struct WatchingRefCount {
    static int sAliveAtCreation;
    WatchingRefCount(Counted* object, int count) : mObject(object), mCount(count) {
        sAliveAtCreation = Counted::sAlive;
    }
    Counted* mObject;
    int mCount;
};
int WatchingRefCount::sAliveAtCreation = -1;

TEST(SmartPtr, AttachOverTheLastReferenceFreesTheOldObjectFirst) {
    Counted::sAlive = 0;
    TSmartPtr<Counted, WatchingRefCount> p(new Counted);
    Counted* replacement = new Counted;
    ASSERT_EQ(Counted::sAlive, 2);
    p.attach(replacement);
    // Only the replacement was alive when its counter record was made.
    EXPECT_EQ(WatchingRefCount::sAliveAtCreation, 1);
    EXPECT_EQ(p.mRefCount->mCount, 1);
    EXPECT_EQ(Counted::sAlive, 1);
    p.release();
    EXPECT_EQ(Counted::sAlive, 0);
}

TEST(SmartPtr, CopyOutlivesTheOriginal) {
    Counted::sAlive = 0;
    auto* copy = new Ptr;
    {
        Ptr first(new Counted);
        *copy = first;
    }
    EXPECT_EQ(countOf(*copy), 1);
    EXPECT_EQ(Counted::sAlive, 1);
    delete copy;
    EXPECT_EQ(Counted::sAlive, 0);
}

// GCC 12 at -O2 and above cannot see that release() leaves a count of 1
// behind here and takes the reads of `copy` after it for uses after free.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
TEST(FileStructure, IsSharedAndFreedWithItsBuffer) {
    TSmartPtr<FileStructure> file(new FileStructure);
    EXPECT_EQ(file->mName, "");
    EXPECT_EQ(file->mSize, 0);
    EXPECT_EQ(file->mData, nullptr);
    file->mName = "dir/a.txt";
    file->mSize = 3;
    file->mData = new char[3]{'a', 'b', 'c'};
    TSmartPtr<FileStructure> copy(file);
    EXPECT_EQ(copy->mData, file->mData);
    EXPECT_EQ((*copy).mName, "dir/a.txt");
    file.release();
    EXPECT_EQ(copy.mRefCount->mCount, 1);
    EXPECT_EQ(copy->mData[2], 'c');
    // An empty file may carry a zero-length buffer; it is freed the same way
    // (LeakSanitizer watches both).
    copy = new FileStructure;
    copy->mData = new char[0];
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
