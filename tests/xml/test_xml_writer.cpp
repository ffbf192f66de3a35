// Writing tags and documents, and reading the written text back.
#include "norvane/exception.h"
#include "norvane/xml_parser.h"

#include "xml_dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using norvane::Exception;
using norvane::xml::XmlParser;
using norvane::xml::XmlTag;

namespace {

// Parses the text and writes it back with the given indent. The string starts non-empty, and the
// expected texts hold none of it, so toString replaces the string's contents rather than
// appending.
std::string written(const std::string& text, const std::string& indent = "\t") {
    XmlParser parser;
    parser.parse(text);
    std::string out = "left over";
    parser.toString(out, indent);
    return out;
}

// Writes one tag into an empty stream, so the result is exactly what write produced, including its
// trailing line end.
std::string tagText(const XmlTag& tag, bool selfClosing = true) {
    std::ostringstream out;
    tag.write(out, selfClosing);
    return out.str();
}

}  // namespace

// Every attribute comes back in double quotes unless its value holds one, as in b='say "hi"'. Text
// runs are written in apostrophes. An empty inner element such as <b></b> becomes <b/>, while the
// root keeps its open and close pair.
TEST(XmlWriter, WritesDocuments) {
    const struct {
        const char* text;
        const char* out;
    } cases[] = {
        {"<?xml version=\"1.0\"?><doc><a x=\"12.50\"/><b y=\"on\" z=\"top\"></b></doc>",
         "<?xml version=\"1.0\"?>\n\n<doc>\n\t<a x=\"12.50\"/>\n\t<b y=\"on\" "
         "z=\"top\"/>\n</doc>\n"},
        {"<doc></doc>", "<doc>\n</doc>\n"},
        {"<d><e><f a=1 /></e>hello<!-- c --><?p q='1'?><!DOCTYPE demo></d>",
         "<d>\n\t<e>\n\t\t<f a=\"1\"/>\n\t</e>\n\t'hello'\n\t<!-- c -->\n\t<?p q=\"1\"?>\n"
         "\t<!DOCTYPE demo>\n</d>\n"},
        {"<a b='say \"hi\"' c=\"it's\" d=''></a>", "<a b='say \"hi\"' c=\"it's\" d=\"\">\n</a>\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(c.text), c.out) << c.text;
    }
}

TEST(XmlWriter, WritesEachTagType) {
    XmlTag tag;
    tag.setName("x");
    tag.setAttribute("k", "v");
    // A new tag is closed by default, but passing false for selfClosing writes only the opening
    // tag.
    EXPECT_EQ(tagText(tag), "<x k=\"v\"/>\n");
    EXPECT_EQ(tagText(tag, false), "<x k=\"v\">\n");
    tag.setClosed(false);
    EXPECT_EQ(tagText(tag), "<x k=\"v\">\n");

    // An exclaim tag leaves out its name and writes each attribute as a bare name and value, in
    // the order they were set, with no quotes or "=".
    tag.mType = XmlTag::TYPE_EXCLAIM;
    tag.setAttribute("SYSTEM", "a b");
    EXPECT_EQ(tagText(tag), "<!k v SYSTEM a b>\n");

    // A text tag writes its content attribute inside apostrophes, and an embedded line end is kept
    // as it is.
    tag.mType = XmlTag::TYPE_TEXT;
    tag.setAttribute("content", "line\nnext");
    EXPECT_EQ(tagText(tag), "'line\nnext'\n");

    // An unknown type throws before anything is written, so the text already in the stream stays
    // untouched.
    tag.mType = 5;
    std::ostringstream out;
    out << "kept";
    try {
        tag.write(out, true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "XmlTag::write; Unknown tagtype!");
    }
    EXPECT_EQ(out.str(), "kept");
}

TEST(XmlWriter, NumericAttributes) {
    XmlTag tag;
    tag.setAttribute("i", 42);
    tag.setAttribute("n", -7);
    tag.setAttribute("d", 0.1);
    tag.setAttribute("h", 0.5);
    EXPECT_EQ(tag.getAttribute("i"), "42");
    EXPECT_EQ(tag.getAttribute("n"), "-7");
    // 0.1 comes out with 25 significant digits of its binary value, while 0.5, exact in binary,
    // shows no trailing zeros.
    EXPECT_EQ(tag.getAttribute("d"), "0.1000000000000000055511151");
    EXPECT_EQ(tag.getAttribute("h"), "0.5");
}

TEST(XmlWriter, InsertedElementsWriteByTheirClosedFlag) {
    XmlParser parser;
    parser.parse("<demo><a/></demo>");
    XmlParser::Iterator it = parser.getChildren("");
    XmlTag open;
    open.setName("x");
    open.setClosed(false);
    // Inserts go in at the iterator, ahead of the existing <a/>. The second insert lands after the
    // first, so the order is x, y, a.
    it.insert(open);
    XmlTag closed;
    closed.setName("y");
    it.insert(closed);
    std::string out;
    parser.toString(out, "  ");
    EXPECT_EQ(out, "<demo>\n  <x>\n  </x>\n  <y/>\n  <a/>\n</demo>\n");
}

TEST(XmlWriter, WrittenTextReadsBackToTheSameTree) {
    const char* cases[] = {
        "<?xml version=\"1.0\"?><demo><display width=\"1280\" full=off/><time start=\"2.50\" "
        "loop=\"on\"></time><script file=\"a.xml\"><!--keep -- me--></script></demo>",
        "<a b='say \"hi\"'><c d=\"it's\"/></a>",
        "<s>\n<e name=\"x\" start=\"0\">\n<t name=\"go\"/>\n<f name=\"in\"></f></e>\n</s>",
    };
    for (const char* text : cases) {
        // Writing is checked to be stable: the written text, parsed and written again, must match
        // itself. The tree read back must also match the tree of the original text.
        const std::string once = written(text);
        XmlParser again;
        again.parse(once);
        std::string twice;
        again.toString(twice, "\t");
        EXPECT_EQ(twice, once) << text;

        XmlParser original;
        original.parse(std::string(text));
        EXPECT_EQ(dump(again), dump(original)) << text;
    }
}

TEST(XmlWriter, TextReadsBackWithItsApostrophesAndLineEnd) {
    XmlParser parser;
    // The apostrophes the writer puts around text are not removed on parsing, so text does not
    // survive a round trip unchanged.
    parser.parse(written("<r>hello</r>"));
    XmlParser::Iterator it = parser.getChildren("");
    ASSERT_TRUE(++it);
    // The apostrophes, the line end and the next line's indent become text.
    EXPECT_EQ(it->getAttribute("content"), "'hello'\n");
}
