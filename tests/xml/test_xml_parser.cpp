// Building the tree: declarations, nesting, mismatched end tags, the error
// wrap with its positions, the nesting bound, and a large document.
#include "norvane/exception.h"
#include "norvane/xml_parser.h"

#include "xml_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using norvane::Exception;
using norvane::xml::XmlNode;
using norvane::xml::XmlParser;
using norvane::xml::XmlTag;

namespace {

// Returns the message of the Exception that parse throws, or "(no error)"; taking the parser lets
// a caller dump what a failed parse kept.
std::string parseError(XmlParser& parser, const std::string& text) {
    try {
        parser.parse(text);
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// The same, on a fresh parser, for cases that only need the message.
std::string parseError(const std::string& text) {
    XmlParser parser;
    return parseError(parser, text);
}

// Opens depth e elements and then closes them all; each "<e>" is three characters, so the k-th
// start tag begins at column 3k-2.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<e>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</e>";
    }
    return text;
}

}  // namespace

TEST(XmlParser, BuildsTheTree) {
    // Only the root element and what lies inside it reach the dump: a declaration, comments or
    // junk before it and anything after its end are dropped, and an end tag not matching the open
    // element, such as </c> inside b, turns into an empty child.
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!--c--><demo a=\"1\"></demo>", "demo/"},
        {"<a><b/>text<c></c></a>", "a[b/ 'text' c/]"},
        {"<a><a/></a>", "a/"},  // the inner <a/> ends the root
        {"<a><b></c></b></a>", "a[b[c/]]"},
        {"<a><!--x--><?p q=\"1\"?><!D e>t </a>", "a[!--x ?p ! 't ']"},
        {"<COMMENT>x<!--y-->z</COMMENT>", "COMMENT['x']"},  // any closed tag of the name ends it
        {"junk <?other?> <a><b><c/></b></a> <unread", "a[b[c/]]"},
        {"<s>\n\t<e name=\"x\">\n\t\t<k/>\n\t</e>\n</s>", "s[e[k/]]"},
    };
    // A fresh parser per case, since a parser refuses a second parse until cleared.
    for (const auto& c : cases) {
        XmlParser parser;
        parser.parse(std::string(c.text));
        EXPECT_EQ(dump(parser), c.tree) << c.text;
    }
}

// Documents that pass through every path of the reader (tabs, carriage returns,
// long strings, repeated attributes, every tag form, errors in every place),
// each with the text the tree writes back, also after a failed parse, and the
// error. The reader may be made faster, never different.
TEST(XmlParser, ReadsAndWritesBackExactly) {
    // Duplicate attributes keep the first place with the last value, unquoted values get double
    // quotes, text is written in single quotes with tabs as four spaces and CRs dropped, comments
    // keep their bytes, and a value holding double quotes stays in single quotes. Errors give the
    // reader's position, then where the failing read began, before any whitespace it skipped.
    const struct {
        const char* text;
        const char* written;
        const char* error;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding='utf-8'?>\r\n<!-- a comment\twith a tab,\r\n a CR LF and "
         "-- inside -->\r\n<script length=\"145\">\r\n\t<effect name=\"a name longer than "
         "sixteen\" start='1.5' end=\"2\" start=\"3\">\r\n\t\tsome text\twith a tab\r\n and a "
         "second line \r\n\t\t<key time=12 value= on=\"\"/>\r\n\t</effect>\r\n\t<!DOCTYPE demo "
         "SYSTEM \"a.dtd\">\r\n\t<?pi a=\"1\"?>< / b ><x:y/><a / b=\"1\"/>\r\n</script>trailing",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n<script length=\"145\">\n\t<effect "
         "name=\"a name longer than sixteen\" start=\"3\" end=\"2\">\n\t\t'some text    with a "
         "tab\n and a second line \n        '\n\t\t<key time=\"12\" value=\"on\" "
         "=\"\"/>\n\t</effect>\n\t<!DOCTYPE demo SYSTEM a.dtd>\n\t<?pi "
         "a=\"1\"?>\n\t<b/>\n\t<x:y/>\n\t<a b=\"1\"/>\n</script>\n",
         ""},
        {"<?xml version=\"1.0\"?><?xml version=\"2\" standalone=\"yes\"?><r a=\"say 'hi'\" b='say "
         "\"hi\"'>t</r>",
         "<?xml version=\"2\" standalone=\"yes\"?>\n\n<r a=\"say 'hi'\" b='say "
         "\"hi\"'>\n\t't'\n</r>\n",
         ""},
        {"<r>\n\t<e>a text run that is much longer than any small string buffer, with \t tabs \t "
         "and \r carriage returns\n</e></r>",
         "<r>\n\t<e>\n\t\t'a text run that is much longer than any small string buffer, with      "
         "tabs      and  carriage returns\n'\n\t</e>\n</r>\n",
         ""},
        {"<r><!-- inside\r\n\tthe root, - and -- too --><e/><!--\t--></r>",
         "<r>\n\t<!-- inside\r\n\tthe root, - and -- too -->\n\t<e/>\n\t<!--\t-->\n</r>\n", ""},
        {"<r><!-- x --", "<r>\n</r>\n", "(error at line 1, col 12); EOF (when reading tag at 1:4)"},
        {"<r><!-- x -", "<r>\n</r>\n", "(error at line 1, col 12); EOF (when reading tag at 1:4)"},
        {"<r><!-- x ---></r>", "<r>\n</r>\n",
         "(error at line 1, col 13); Xml: Ill formatted comment! (when reading tag at 1:4)"},
        {"<r><!----></r>", "<r>\n</r>\n",
         "(error at line 1, col 9); Xml: Ill formatted comment! (when reading tag at 1:4)"},
        {"<r>\n  <e a=\"1\n\"/></r>", "<r>\n</r>\n",
         "(error at line 2, col 10); You must close the value using \" (when reading tag at 1:4)"},
        {"<r>\n  <e a=1.5/></r>", "<r>\n</r>\n",
         "(error at line 2, col 10); '=' expected! (when reading tag at 1:4)"},
        {"<r><?xml version=\"1.0\"></r>", "<r>\n</r>\n",
         "(error at line 1, col 23); Xml: Ill formed <?xml?> tag, forgot to close it using '?>'? "
         "(when reading tag at 1:4)"},
        {"<r><?xml version=\"1.0\"?x></r>", "<r>\n</r>\n",
         "(error at line 1, col 23); Xml: Ill formed <?xml?> tag (when reading tag at 1:4)"},
        {"<r><!ELEMENT x (a)></r>", "<r>\n</r>\n",
         "(error at line 1, col 16); Xml: Unexpected character 0x28 in <!...> tag (when reading "
         "tag at 1:4)"},
        {"<r>\t<e\ta\t=\t'\tv\t'\t/>\t</r>", "<r>\n\t<e a=\"    v    \"/>\n</r>\n", ""},
        {"<r><e a=\"unterminated", "<r>\n</r>\n",
         "(error at line 1, col 22); EOF (when reading tag at 1:4)"},
        {"<r>text at the end", "<r>\n\t'text at the end'\n</r>\n",
         "(error at line 1, col 19); EOF (when reading tag at 1:19)"},
        {"\t\n<r>\n\t<a>\n\t\t<b>\n\t</a>\n</r>",
         "<r>\n\t<a>\n\t\t<b>\n\t\t\t<a/>\n\t\t\t<r/>\n\t\t</b>\n\t</a>\n</r>\n",
         "(error at line 6, col 5); EOF (when reading tag at 6:5)"},
    };
    for (const auto& c : cases) {
        XmlParser parser;
        // An empty error text means the parse must succeed.
        EXPECT_EQ(parseError(parser, c.text), *c.error ? c.error : "(no error)") << c.text;
        std::string written;
        // Written after a throw too, so it shows exactly the tree the failed parse kept, with one
        // tab per nesting level.
        parser.toString(written, "\t");
        EXPECT_EQ(written, c.written) << c.text;
    }
}

TEST(XmlParser, MergesLaterDeclarationsIntoTheFirst) {
    XmlParser parser;
    // The second declaration overwrites version and appends b after a, leaving version, a, b as
    // the three arguments.
    parser.parse("<?xml version=\"1.0\" a=\"x\"?><?xml version=\"2\" b=\"y\"?><r></r>");
    const XmlTag& declaration = parser.getDeclaration();
    EXPECT_EQ(declaration.mType, XmlTag::TYPE_QUESTION);
    EXPECT_EQ(declaration.getAttribute("version"), "2");
    ASSERT_EQ(declaration.mArguments.size(), 3u);
    EXPECT_EQ(declaration.mArguments[2].name, "b");

    XmlParser bare;
    bare.parse("<r a=\"1\"></r>");  // no declaration
    // Without any declaration a tag is still returned, with an empty name.
    EXPECT_EQ(bare.getDeclaration().mName, "");
}

TEST(XmlParser, ReadsOnlyTheGivenLength) {
    const char text[] = "<a x=\"1\"></a>!!!<broken";
    XmlParser parser;
    // The first 13 characters are exactly the a element, so the trailing "!!!<broken" is never
    // read.
    parser.parse(text, 13);
    EXPECT_EQ(parser.getChildren("").getNode().getAttribute("x"), "1");

    XmlParser cut;
    // Twelve characters cut off the final '>': the end tag's read begins at column 10 and runs
    // into EOF at column 13.
    EXPECT_EQ(parseError(cut, std::string(text, 12)),
              "(error at line 1, col 13); EOF (when reading tag at 1:10)");
}

TEST(XmlParser, WrapsEveryErrorWithBothPositions) {
    // An empty text fails at 1:1, a root that is self-closed or an end tag is refused, and in
    // "<a><b></a>" the </a> becomes b's empty child, so the next read, at 1:11, meets EOF.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "(error at line 1, col 1); EOF (when reading tag at 1:1)"},
        {"<!-- only -->\n", "(error at line 2, col 1); EOF (when reading tag at 1:14)"},
        {"<a/>", "(error at line 1, col 5); Root tag is closed! (when reading tag at 1:1)"},
        {"  </a>", "(error at line 1, col 7); Root tag is closed! (when reading tag at 1:1)"},
        {"<a><b></a>", "(error at line 1, col 11); EOF (when reading tag at 1:11)"},
        {"<a>\n<b>\n  <c d>\n</a>",
         "(error at line 3, col 8); '=' expected! (when reading tag at 2:4)"},
        {"<a>\n\t<b x=\"1\ny\"/>",
         "(error at line 2, col 12); You must close the value using \" (when reading tag at 1:4)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseError(c.text), c.message) << c.text;
    }
}

// A throwing parse leaves the partial tree in place rather than clearing it.
TEST(XmlParser, KeepsWhatAFailedParseRead) {
    XmlParser parser;
    EXPECT_NE(parseError(parser, "<a><b></a>"), "(no error)");
    EXPECT_EQ(dump(parser), "a[b[a/]]");  // the stray end tag became an empty child
}

TEST(XmlParser, ParsesOnceUntilCleared) {
    XmlParser parser;
    parser.parse("<a><b/></a>");
    // The second parse is refused before any tag is read, hence the tag position -1:-1; the first
    // tree stays until clear().
    EXPECT_EQ(parseError(parser, "<c></c>"),
              "(error at line 1, col 1); Parser has already parsed a xml-file, use clear() "
              "first! (when reading tag at -1:-1)");
    EXPECT_EQ(dump(parser), "a[b/]");
    parser.clear();
    parser.parse("<c></c>");
    EXPECT_EQ(dump(parser), "c/");
}

TEST(XmlParser, RefusesNestingDeeperThanTheBound) {
    XmlParser deepest;
    // Exactly kMaxDepth levels still parse; one more fails at column 3004, just past the refused
    // tag's three characters, so that tag is read whole before the depth check refuses it.
    deepest.parse(nested(XmlParser::kMaxDepth));

    // The refused start tag is the 1001st "<e>": it begins at column 3001.
    EXPECT_EQ(parseError(nested(XmlParser::kMaxDepth + 1)),
              "(error at line 1, col 3004); Xml: Elements nested deeper than 1000 levels! (when "
              "reading tag at 1:3001)");
    // Far deeper input must not run the stack out either.
    EXPECT_NE(parseError(nested(200000)).find("nested deeper"), std::string::npos);
}

TEST(XmlParser, ParsesAMegabyteDocument) {
    std::string text = "<?xml version=\"1.0\"?>\n<script>\n";
    int effects = 0;
    // Appends numbered effect blocks until the text reaches 1 MiB (1u << 20 = 1048576 bytes); each
    // block has one spline holding two keys and mixes double-quoted, single-quoted and unquoted
    // values.
    while (text.size() < (1u << 20)) {
        char line[256];
        std::snprintf(line, sizeof(line),
                      "\t<effect name=\"fx%d\" start=\"%d.5\" end='%d'>\n"
                      "\t\t<spline name=\"p\" type=smooth><key t=\"0\" v=\"1\"/><key t=\"1\" "
                      "v=\"2\"/></spline>\n"
                      "\t\t<!-- note %d -->\n\t</effect>\n",
                      effects, effects, effects + 1, effects);
        text += line;
        ++effects;
    }
    text += "</script>\n";
    XmlParser parser;
    parser.parse(text);
    auto it = parser.getChildren("effect");
    int seen = 0;
    while (++it) {
        auto splines = it.getChildren("spline");
        ASSERT_TRUE(++splines);
        auto keys = splines.getChildren("key");
        // Two advances succeed and a third fails, so there are exactly two key children; && stops
        // at the first failure.
        EXPECT_TRUE(++keys && ++keys && !++keys);
        ++seen;
    }
    // Every generated block was found after the large parse.
    EXPECT_EQ(seen, effects);
}

TEST(XmlNode, InsertChildPlacesAndOpens) {
    const struct {
        // Index -1 or any index at or past the child count appends; a smaller index inserts before
        // the child there; either way a closed parent is reopened.
        int index;
        const char* tree;
    } cases[] = {
        {-1, "r[x/ y/ n/]"}, {2, "r[x/ y/ n/]"}, {9, "r[x/ y/ n/]"},
        {0, "r[n/ x/ y/]"},  {1, "r[x/ n/ y/]"},
    };
    for (const auto& c : cases) {
        XmlTag tag;
        tag.setName("n");
        XmlNode node;
        XmlTag rootTag;
        rootTag.setName("r");
        node.setTag(rootTag);
        // The returned value's getNode reaches the new child; renaming it leaves tag itself named
        // n for the later inserts.
        node.insertChild(tag, -1).getNode().setName("x");
        node.insertChild(tag, -1).getNode().setName("y");
        // Closed by hand, so the check below shows insertChild reopening it.
        node.getTag().mClosed = true;
        node.insertChild(tag, c.index);
        EXPECT_FALSE(node.getTag().mClosed);
        std::string got = "r[";
        for (int i = 0; i < node.getChildCount(); ++i) {
            got += (i ? " " : "") + node.getChild(i)->getTag().mName + "/";
        }
        EXPECT_EQ(got + "]", c.tree) << c.index;
    }
}

TEST(XmlNode, DetachChildRefusesAStranger) {
    XmlNode node;
    node.getTag().setName("a");
    node.insertChild(XmlTag(), -1);
    XmlNode stranger;
    char expected[128];
    // The message names the stranger's address, as %p prints it, and the parent's name.
    std::snprintf(expected, sizeof(expected), "detachChild(%p); No such child in 'a'",
                  static_cast<void*>(&stranger));
    try {
        node.detachChild(&stranger);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), expected);
    }
    // The failed detach left the real child in place.
    EXPECT_EQ(node.getChildCount(), 1);

    XmlNode* child = node.getChild(0);
    // Detaching the real child returns 0 and unlinks it without deleting it.
    EXPECT_EQ(node.detachChild(child), 0);
    EXPECT_EQ(node.getChildCount(), 0);
    delete child;  // detached: the caller owns it now
}

TEST(XmlNode, DeletingAChildUnlinksItFromItsParent) {
    XmlNode node;
    node.insertChild(XmlTag(), -1);
    node.insertChild(XmlTag(), -1).getNode().setName("second");
    // Deleting a child removes it from its parent's list, shifting second down to index 0.
    delete node.getChild(0);
    ASSERT_EQ(node.getChildCount(), 1);
    EXPECT_EQ(node.getChild(0)->getTag().mName, "second");
    // Indexes outside 0 to count-1 return null rather than throwing.
    EXPECT_EQ(node.getChild(1), nullptr);
    EXPECT_EQ(node.getChild(-1), nullptr);
}
