/*
 * Checks that norvane::Exception formats its message printf-style when it is built, stores at most
 * 2047 characters in storage of its own, keeps that text after the formatting arguments are
 * destroyed, gives a copy separate storage, and can be caught as std::exception with a caught
 * message embedded through %s.
 */
#include "norvane/exception.h"

#include <gtest/gtest.h>

#include <string>

using norvane::Exception;

TEST(Exception, FormatsLikePrintf) {
    const struct {
        Exception e;
        const char* expected;
    } cases[] = {
        {Exception("plain text"), "plain text"},
        {Exception("100%% sure"), "100% sure"},
        {Exception("%s=%d [%c] %08x", "n", -42, 'q', 0xbeefu), "n=-42 [q] 0000beef"},
        {Exception("ImageManager::loadImage, No decoder found for %s", "a.bmp"),
         "ImageManager::loadImage, No decoder found for a.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.e.what(), c.expected);
    }
}

TEST(Exception, KeepsExactly2047Characters) {
    const std::string text(2047, 'x');
    Exception e("%s", text.c_str());
    EXPECT_EQ(std::string(e.what()), text);
}

// With 5000 y's inside the brackets, only "<" and the first 2046 y's fit, so the closing ">" never
// appears.
TEST(Exception, CutsLongerMessagesInsideItsBuffer) {
    const std::string text(5000, 'y');
    Exception e("<%s>", text.c_str());
    const std::string got = e.what();
    EXPECT_EQ(got.size(), 2047u);
    EXPECT_EQ(got, "<" + text.substr(0, 2046));
}

TEST(Exception, OutlivesItsArguments) {
    auto make = [] {
        std::string name = "temporary-" + std::to_string(7);
        return Exception("loadImage, File not found (%s)", name.c_str());
    };
    Exception e = make();
    EXPECT_STREQ(e.what(), "loadImage, File not found (temporary-7)");
}

TEST(Exception, CopyIsIndependent) {
    Exception original("message %d", 1);
    Exception copy(original);
    EXPECT_STREQ(copy.what(), original.what());
    // EXPECT_NE compares the two pointers, so the copy must return text from its own storage
    // rather than share the original's.
    EXPECT_NE(copy.what(), original.what());
}

TEST(Exception, WrapsACaughtMessage) {
    try {
        try {
            throw Exception("EOF");
        } catch (const Exception& inner) {
            // inner.what() is read while the inner exception is still alive, inside its catch
            // block, and copied into the new message.
            throw Exception("(error at line %d, col %d); %s (when reading tag at %d:%d)", 3, 7,
                            inner.what(), 2, 1);
        }
    } catch (const std::exception& outer) {
        EXPECT_STREQ(outer.what(), "(error at line 3, col 7); EOF (when reading tag at 2:1)");
    }
}
