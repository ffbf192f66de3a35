// The message of the exception a call throws, for tests that compare it.
#ifndef NORVANE_TESTS_EXCEPTION_MESSAGE_H
#define NORVANE_TESTS_EXCEPTION_MESSAGE_H

#include "norvane/exception.h"  // norvane::Exception, the one exception type

#include <string>  // the message

namespace testfiles {

// The message of the norvane::Exception that `call` throws, or "(no exception)"
// when it returns. Other exception types pass through.
template <typename TCall>
std::string messageOf(TCall&& call) {
    try {
        call();
    } catch (const norvane::Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace testfiles

#endif
