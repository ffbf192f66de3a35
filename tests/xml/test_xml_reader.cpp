// The tag reader: positions, the grammar's corners and every message.
#include "norvane/exception.h"
#include "norvane/xml_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using norvane::Exception;
using norvane::xml::BufferReader;
using norvane::xml::XmlTag;

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Flattens the attributes to name-value pairs in stored order, so comparisons also check order and
// that duplicates were merged.
Attributes attributesOf(const XmlTag& tag) {
    Attributes out;
    for (const auto& a : tag.mArguments) {
        out.emplace_back(a.name, a.value);
    }
    return out;
}

// The reading rules of the primitives written out plainly, one character and
// one lookup at a time: whatever makes the reader fast must give the same
// strings and positions.
struct PlainReader {
    // The text under test, the next unread index, and a 1-based line and column.
    std::string text;
    std::size_t pos = 0;
    int line = 1;
    int col = 1;

    // The base rule, which the text and value readers keep too.
    void count(char c) {
        if (c == '\n') {
            ++line;
            col = 1;
        } else {
            // A tab adds four columns, a CR none, anything else one; "a\tb" after two characters
            // sits at column 1 + 1 + 4 = 6.
            col += c == '\t' ? 4 : c == '\r' ? 0 : 1;
        }
    }
    // Copies up to the first stop character, or line feed when asked, without consuming it; tabs
    // come out as four spaces and CRs are dropped from the result but still counted.
    std::string readUntil(const std::string& stops, bool stopAtLineFeed) {
        std::string out;
        for (; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (stops.find(c) != std::string::npos || (stopAtLineFeed && c == '\n')) {
                break;
            }
            out += c == '\t' ? std::string(4, ' ') : c == '\r' ? std::string() : std::string(1, c);
            count(c);
        }
        return out;
    }
    // Takes ASCII letters, digits and the extra characters, each counting exactly one column even
    // when extra holds a tab or line feed, so line never changes here.
    std::string readName(const std::string& extra) {
        std::string out;
        for (; pos < text.size(); ++pos, ++col) {
            const char c = text[pos];
            const bool letterOrDigit =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!letterOrDigit && extra.find(c) == std::string::npos) {
                break;
            }
            out += c;
        }
        return out;
    }
    // Skips spaces, tabs, line feeds and CRs, counting each by the base rule.
    void skipWhitespace() {
        for (; pos < text.size() && std::string(" \t\n\r").find(text[pos]) != std::string::npos;
             ++pos) {
            count(text[pos]);
        }
    }
};

// Reads a single tag from the start of text into a fresh tag.
XmlTag readOne(const std::string& text) {
    BufferReader reader(text.data(), static_cast<std::uint32_t>(text.size()));
    XmlTag tag;
    tag.read(reader);
    return tag;
}

}  // namespace

TEST(XmlReader, KeepsLinesAndColumns) {
    // "x\n\n\ty" traced: x reaches column 2, each line feed starts a new line at column 1, and the
    // tab adds four, giving 3:5.
    const struct {
        const char* text;
        int consumed;  // characters consumed with the base rule (skip)
        int line, col;
    } cases[] = {
        {"ab\tc\r\nd", 6, 2, 1},  // a carriage return counts nothing
        {"a\tb", 2, 1, 6},        // a tab counts four
        {"x\n\n\ty", 4, 3, 5},
    };
    for (const auto& c : cases) {
        BufferReader reader(c.text, static_cast<std::uint32_t>(std::string(c.text).size()));
        // skip consumes with the base rule, the one PlainReader::count writes out.
        reader.skip(c.consumed);
        EXPECT_EQ(reader.mLine, c.line) << c.text;
        EXPECT_EQ(reader.mCol, c.col) << c.text;
    }
}

TEST(XmlReader, PrimitivesDifferOnCarriageReturnsAndTabs) {
    const std::string text = "\r\t\rx y\n";
    BufferReader reader(text.data(), static_cast<std::uint32_t>(text.size()));
    EXPECT_EQ(reader.get(), '\r');  // get counts a column for a carriage return
    EXPECT_EQ(reader.mCol, 2);
    EXPECT_EQ(reader.peek(0), '\t');
    // peek counts bytes from the next unread one: offsets 0 to 4 are tab, CR, x, space, y.
    EXPECT_EQ(reader.peek(4), 'y');
    EXPECT_EQ(reader.readValue(""), "    x y");  // tab as four spaces, CR dropped, stops at LF
    // Column 2, plus four for the tab, none for the CR and three for "x y".
    EXPECT_EQ(reader.mCol, 2 + 4 + 3);
    EXPECT_EQ(reader.readText(""), "\n");
    EXPECT_EQ(reader.mLine, 2);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.readName(""), "");  // never throws
    // At the end every consuming or peeking primitive throws.
    EXPECT_THROW(reader.get(), Exception);
    EXPECT_THROW(reader.peek(0), Exception);
    EXPECT_THROW(reader.skip(1), Exception);
}

TEST(XmlReader, ReadsEveryTagForm) {
    // Type codes: 0 element, 1 comment, 2 question, 3 <!...>, 4 text. End tags and a slash after
    // the name count as closed, a repeated attribute keeps its first place with the last value,
    // comments keep their raw content, each <!...> word is paired with the one after it, and text
    // skips leading whitespace but keeps trailing.
    const struct {
        const char* text;
        int type;
        const char* name;
        bool closed;
        Attributes attributes;
    } cases[] = {
        {"<a/>", 0, "a", true, {}},
        {"</a>", 0, "a", true, {}},
        {"< / a >", 0, "a", true, {}},
        {"<a / b=\"1\">", 0, "a", true, {{"b", "1"}}},
        {"<a b=\"1\">", 0, "a", false, {{"b", "1"}}},
        {"<x:y>", 0, "x:y", false, {}},
        {"<>", 0, "", false, {}},
        {"<a b='say \"hi\"'>", 0, "a", false, {{"b", "say \"hi\""}}},
        {"<a b=\"it's\">", 0, "a", false, {{"b", "it's"}}},
        {"<a b=\"&<>\">", 0, "a", false, {{"b", "&<>"}}},
        {"<a b=12 c=on>", 0, "a", false, {{"b", "12"}, {"c", "on"}}},
        {"<a b= >", 0, "a", false, {{"b", ""}}},
        {"<a b=\"1\" b=\"2\" c=\"3\">", 0, "a", false, {{"b", "2"}, {"c", "3"}}},
        {"<a b=\"x\ry\tz\">", 0, "a", false, {{"b", "xy    z"}}},
        {"<a\n b\n =\n 'v'\n/>", 0, "a", true, {{"b", "v"}}},
        {"<?xml version=\"1.0\"?>", 2, "xml", true, {{"version", "1.0"}}},
        {"<?xml> a='1' ?>", 2, "xml>", true, {{"a", "1"}}},
        {"<!-- a -- b -->", 1, "COMMENT", true, {{"content", " a -- b "}}},
        {"<!--\r\n\tx-->", 1, "COMMENT", true, {{"content", "\r\n\tx"}}},
        {"<!DOCTYPE demo>", 3, "SPECIAL_EXCLAIM", true, {{"DOCTYPE", "demo"}}},
        {"<!DOCTYPE demo SYSTEM \"a.dtd\">",
         3,
         "SPECIAL_EXCLAIM",
         true,
         {{"DOCTYPE", "demo"}, {"SYSTEM", "a.dtd"}}},
        {"   hello  <a>", 4, "!!!text", true, {{"content", "hello  "}}},
        {"a\tb\r\nc", 4, "!!!text", true, {{"content", "a    b\nc"}}},
    };
    for (const auto& c : cases) {
        const XmlTag tag = readOne(c.text);
        EXPECT_EQ(tag.mType, c.type) << c.text;
        EXPECT_EQ(tag.mName, c.name) << c.text;
        EXPECT_EQ(tag.mClosed, c.closed) << c.text;
        EXPECT_EQ(attributesOf(tag), c.attributes) << c.text;
    }
}

TEST(XmlReader, ReportsEachFailureWhereItHappened) {
    // "<a\tb=\"x\n\">" traced: < to column 2, a to 3, tab to 7, b to 8, = to 9, quote to 10, x to
    // 11, and the line feed inside the quoted value is refused without being consumed.
    const struct {
        const char* text;
        const char* message;
        int line, col;  // the reader's position at the throw
    } cases[] = {
        {"", "EOF", 1, 1},
        {"  \n ", "EOF", 2, 2},
        {"<", "EOF", 1, 2},
        {"<a", "EOF", 1, 3},
        {"<!", "EOF", 1, 2},
        {"<!-", "EOF", 1, 2},
        {"<!--", "EOF", 1, 5},
        {"<!-- a -", "EOF", 1, 9},
        {"<!-- a --", "EOF", 1, 9},
        {"<a b=\"x", "EOF", 1, 8},
        {"<a b", "EOF", 1, 5},
        {"<a b>", "'=' expected!", 1, 6},
        {"<my-tag>", "'=' expected!", 1, 5},
        {"<a b=1.5>", "'=' expected!", 1, 8},
        {"<a\tb=\"x\n\">", "You must close the value using \"", 1, 11},
        {"<a b='x\n'>", "You must close the value using '", 1, 8},
        {"<!---->", "Xml: Ill formatted comment!", 1, 6},
        {"<!-- a --->", "Xml: Ill formatted comment!", 1, 10},
        {"<?xml version=\"1.0\">", "Xml: Ill formed <?xml?> tag, forgot to close it using '?>'?", 1,
         20},
        {"<?xml ?a>", "Xml: Ill formed <?xml?> tag", 1, 7},
        {"<?xml", "EOF", 1, 6},
        {"<!ELEMENT x (a)>", "Xml: Unexpected character 0x28 in <!...> tag", 1, 13},
        {"<!A -->", "Xml: Unexpected character 0x2d in <!...> tag", 1, 5},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        BufferReader reader(text.data(), static_cast<std::uint32_t>(text.size()));
        XmlTag tag;
        try {
            tag.read(reader);
            ADD_FAILURE() << "no error for " << text;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message) << text;
            EXPECT_EQ(reader.mLine, c.line) << text;
            EXPECT_EQ(reader.mCol, c.col) << text;
        }
    }
}

TEST(XmlReader, PrimitivesFollowThePlainRulesOnRandomText) {
    // Bytes that mean something to some rule, and some that mean nothing.
    const std::string alphabet = std::string("aZ09 \t\n\r<>\"':-=/?!&x") + '\0' + "\x80\xff";
    // A fixed seed keeps every failing round reproducible; the alphabet's NUL is appended
    // separately because a string literal would end at it.
    std::mt19937 random(1234);
    // Returns between 0 and most characters, inclusive, each drawn from the alphabet.
    const auto pick = [&](std::size_t most) {
        std::string out(std::uniform_int_distribution<std::size_t>(0, most)(random), ' ');
        for (char& c : out) {
            c = alphabet[std::uniform_int_distribution<std::size_t>(0,
                                                                    alphabet.size() - 1)(random)];
        }
        return out;
    };
    for (int round = 0; round < 3000; ++round) {
        PlainReader plain{pick(60)};
        BufferReader reader(plain.text.data(), static_cast<std::uint32_t>(plain.text.size()));
        // Six steps cycle through text, value, name and skip, then text and value again, each with
        // a fresh stop set of up to three characters.
        for (int step = 0; step < 6; ++step) {
            const std::string set = pick(3);
            std::string got, expected;
            switch (step % 4) {
            case 0:
                got = reader.readText(set);
                expected = plain.readUntil(set, false);
                break;
            case 1:
                got = reader.readValue(set);
                expected = plain.readUntil(set, true);
                break;
            case 2:
                got = reader.readName(set);
                expected = plain.readName(set);
                break;
            default:
                reader.skipWhitespace(0);
                plain.skipWhitespace();
                if (!reader.atEnd()) {  // move on past whatever stopped everything
                    reader.skip(1);
                    plain.count(plain.text[plain.pos++]);
                }
                break;
            }
            // Both readers must agree on the result and on index, line and column after every
            // step.
            ASSERT_EQ(got, expected) << "step " << step << " of round " << round;
            ASSERT_EQ(reader.mPos, plain.pos) << "step " << step << " of round " << round;
            ASSERT_EQ(reader.mLine, plain.line) << "step " << step << " of round " << round;
            ASSERT_EQ(reader.mCol, plain.col) << "step " << step << " of round " << round;
        }
    }
}

TEST(XmlReader, TextAtTheEndIsAcceptedAndTheNextReadFails) {
    // The text "tail" runs into EOF yet is returned as a text tag; only the read after it throws.
    const std::string text = "<a>tail";
    BufferReader reader(text.data(), static_cast<std::uint32_t>(text.size()));
    XmlTag tag;
    tag.read(reader);
    tag.read(reader);
    EXPECT_EQ(tag.getAttribute("content"), "tail");
    EXPECT_THROW(tag.read(reader), Exception);
}

TEST(XmlReader, SkipWhitespaceCountsSpacesAndTabs) {
    // Only spaces and tabs count toward the minimum: " \t\n\rx" has one of each, " \n\rx" has a
    // single space, and " " ends before two are found.
    const struct {
        const char* text;
        int required;
        const char* message;  // null: enough
    } cases[] = {
        {" \t\n\rx", 2, nullptr},
        {" \n\rx", 2, "Not enough spaces!"},
        {" ", 2, "Eof before enough spaces were found"},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        BufferReader reader(text.data(), static_cast<std::uint32_t>(text.size()));
        try {
            reader.skipWhitespace(c.required);
            EXPECT_EQ(c.message, nullptr) << text;
        } catch (const Exception& e) {
            ASSERT_NE(c.message, nullptr) << text;
            EXPECT_STREQ(e.what(), c.message) << text;
        }
    }
}

TEST(XmlReader, MissingAttributeIsOneSharedEmptyString) {
    const XmlTag a = readOne("<a x=\"1\">");
    const XmlTag b;
    const std::string& missing = a.getAttribute("X");  // names are case-sensitive
    EXPECT_EQ(missing, "");
    // Missing attributes of any tag return a reference to one shared empty string, so the
    // addresses match.
    EXPECT_EQ(&missing, &b.getAttribute("y"));
    EXPECT_EQ(a.getAttribute("x"), "1");
}

TEST(XmlReader, ReadResetsAReusedTag) {
    const std::string text = "<a x=\"1\"><!--c--></b>";
    BufferReader reader(text.data(), static_cast<std::uint32_t>(text.size()));
    // The second read replaces the attributes of <a x="1"> with the comment's content, and the
    // third leaves no attributes and resets the type to element for </b>.
    XmlTag tag;
    tag.read(reader);
    tag.read(reader);
    EXPECT_EQ(attributesOf(tag), (Attributes{{"content", "c"}}));
    tag.read(reader);
    EXPECT_EQ(tag.mName, "b");
    EXPECT_TRUE(tag.mArguments.empty());
    EXPECT_EQ(tag.mType, XmlTag::TYPE_ELEMENT);
}
