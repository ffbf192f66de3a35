// am::FileStructure, one file held in memory, and am::TSmartPtr, the counted
// pointer that shares it between the archives, the asset manager and the
// readers and writers of files.
#ifndef NORVANE_AM_FILE_H
#define NORVANE_AM_FILE_H

#include <string>  // std::string, the record's name

namespace norvane {
namespace am {

// One file in memory: the name it was asked for (relative to its archive,
// unchanged), its size and a buffer of exactly that many raw bytes.
// Whoever builds a record creates it with new, fills the three fields (the
// buffer with new[] of exactly mSize bytes) and hands it to a TSmartPtr at
// once; its fields are not changed after others see it.
struct FileStructure {
    FileStructure() = default;
    // Frees the buffer with delete[]. Throws nothing.
    ~FileStructure() {
        delete[] mData;
        mSize = 0;
        mData = nullptr;
    }
    // A copy would share the buffer and free it twice.
    FileStructure(const FileStructure&) = delete;
    FileStructure& operator=(const FileStructure&) = delete;

    std::string mName;      // as the caller gave it to the archive
    int mSize = 0;          // number of bytes in mData
    char* mData = nullptr;  // new[] buffer of mSize bytes; null in a fresh record
};

// The counter record that every TSmartPtr to one object shares.
template <typename T>
struct TRefCount {
    T* mObject;  // the shared object; never null while the counter record exists
    int mCount;  // number of pointers that refer to this counter record
};

// A counted pointer. The counter record is created when the first pointer
// takes the object; the last pointer to let go deletes the object and then the
// counter record. Counting is plain int arithmetic: main thread only.
template <typename T, typename R = TRefCount<T>>
class TSmartPtr {
public:
    // Takes ownership of `object` (null: an empty pointer, nothing allocated).
    // Throws std::bad_alloc when the counter record cannot be allocated.
    explicit TSmartPtr(T* object = nullptr) { attach(object); }

    // Shares the other pointer's object. Throws nothing.
    TSmartPtr(const TSmartPtr& other) : mRefCount(other.mRefCount) {
        if (mRefCount) {
            ++mRefCount->mCount;
        }
    }

    // Lets go of the object; the last pointer deletes it. Throws nothing.
    ~TSmartPtr() { release(); }

    // Shares the other pointer's object. Pointers that already share one
    // counter record (self-assignment included) are left as they are.
    // Throws nothing.
    TSmartPtr& operator=(const TSmartPtr& other) {
        if (mRefCount != other.mRefCount) {
            release();
            mRefCount = other.mRefCount;
            if (mRefCount) {
                ++mRefCount->mCount;
            }
        }
        return *this;
    }

    // Lets go of the current object, then takes ownership of `object`.
    // Throws std::bad_alloc like the constructor.
    TSmartPtr& operator=(T* object) {
        release();
        attach(object);
        return *this;
    }

    // Lets go of the current object, then takes ownership of `object` with a
    // new counter record of count 1; a null object leaves the pointer empty.
    // The object must not be owned by another counter record already.
    // Throws std::bad_alloc when the counter record cannot be allocated.
    void attach(const T* object) {
        release();
        if (object) {
            mRefCount = new R{const_cast<T*>(object), 0};
            ++mRefCount->mCount;
        }
    }

    // Lets go of the object: the last reference deletes the object, then the
    // counter record. The pointer is empty afterwards. Throws nothing.
    void release() {
        if (!mRefCount) {
            return;
        }
        --mRefCount->mCount;
        if (mRefCount->mCount == 0) {
            delete mRefCount->mObject;
            delete mRefCount;
        }
        mRefCount = nullptr;
    }

    // The shared object; test the pointer for emptiness first.
    T* operator->() const { return mRefCount->mObject; }
    T& operator*() const { return *mRefCount->mObject; }

    // True when the pointer holds an object.
    explicit operator bool() const { return mRefCount != nullptr; }

    // The counter record, or null for an empty pointer. Public so that its
    // count can be read; change it only through the members above.
    R* mRefCount = nullptr;
};

}  // namespace am
}  // namespace norvane

#endif
