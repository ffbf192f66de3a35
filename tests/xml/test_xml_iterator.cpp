// Cursors: their states and messages, filtering, and where insert puts things.
#include "norvane/exception.h"
#include "norvane/xml_parser.h"

#include "exception_message.h"  // testfiles::messageOf
#include "xml_dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using norvane::Exception;
using norvane::xml::IteratorConst;
using norvane::xml::XmlParser;
using norvane::xml::XmlTag;
using testfiles::messageOf;

namespace {

// Exact texts the cursors throw; the modifying cursor and its const view word the same states
// differently, so each state is checked through both.
const char kConstBefore[] = "IteratorConst::operator->; Can't access before first element!";
const char kConstAfter[] = "IteratorConst::operator->; Can't access after last element!";
const char kBefore[] =
    "XmlParser::Iterator::operator->; Can't access before first element, try operator++ first!";
const char kAfter[] = "XmlParser::Iterator::operator->; Can't access after last element, no "
                      "Tags matching searchCriteria?";
const char kPastEnd[] = "IteratorConst::operator++; Called after last tag!";

// Builds a bare tag with no attributes; closed defaults to true so the dump shows it as a leaf,
// while false leaves it open for children of its own.
XmlTag element(const std::string& name, bool closed = true) {
    XmlTag tag;
    tag.setName(name);
    tag.setClosed(closed);
    return tag;
}

}  // namespace

TEST(XmlIterator, StatesAndTheirMessages) {
    XmlParser parser;
    parser.parse("<r></r>");
    XmlParser::Iterator it = parser.getChildren("");
    // The same cursor seen through its const base, so operator-> and streaming throw the shorter
    // IteratorConst messages.
    const IteratorConst& view = it;
    EXPECT_TRUE(it.isBeforeFirst());
    EXPECT_EQ(messageOf([&] { it->mName; }), kBefore);
    EXPECT_EQ(messageOf([&] { view->mName; }), kConstBefore);
    EXPECT_EQ(messageOf([&] {
                  std::ostringstream out;
                  out << view;
              }),
              kConstBefore);
    // Descending also needs a current node, so it fails with the modifying cursor's message while
    // still before the first child.
    EXPECT_EQ(messageOf([&] { it.getChildren(""); }), kBefore);

    // r has no children, so the first advance returns false and lands at the end, which no longer
    // counts as before the first.
    EXPECT_FALSE(++it);
    EXPECT_TRUE(it.isAtEnd());
    EXPECT_FALSE(it.isBeforeFirst());
    EXPECT_EQ(messageOf([&] { it->mName; }), kAfter);
    EXPECT_EQ(messageOf([&] { view->mName; }), kConstAfter);
    EXPECT_EQ(messageOf([&] { ++it; }), kPastEnd);
    // getNode still answers at the end, falling back to r, the node whose children were walked.
    EXPECT_EQ(it.getNode().mName, "r");
}

TEST(XmlIterator, VisitsMatchingChildrenInOrder) {
    // Insert places the new child one past the cursor's index: appended when the last child
    // matched and the index ran to 3, right after the last match at index 1 for b, and first when
    // nothing matched and the index is -1.
    const struct {
        const char* criteria;
        const char* visited;  // the x attribute of each child visited
        const char* afterInsert;
    } cases[] = {
        {"a", "02", "r[a/ b/ a/ n/]"},  // last child matched: the index ran to the count
        {"b", "1", "r[a/ b/ n/ a/]"},   // stays on the last match
        {"c", "", "r[n/ a/ b/ a/]"},    // nothing matched: -1
        {"", "012", "r[a/ b/ a/ n/]"},
    };
    for (const auto& c : cases) {
        XmlParser parser;
        parser.parse("<r><a x='0'/><b x='1'/><a x='2'/></r>");
        XmlParser::Iterator it = parser.getChildren(c.criteria);
        std::string visited;
        // Each ++ skips children whose name differs from non-empty criteria and returns false once
        // none is left.
        while (++it) {
            visited += it->getAttribute("x");
        }
        EXPECT_EQ(visited, c.visited) << c.criteria;
        // Insert moves the cursor onto the new node, so operator-> works again after the loop ran
        // off the end.
        it.insert(element("n"));
        EXPECT_EQ(it->mName, "n");
        EXPECT_EQ(dump(parser), c.afterInsert) << c.criteria;
    }
}

TEST(XmlIterator, EmptyCriteriaVisitsEveryKindOfChild) {
    XmlParser parser;
    parser.parse("<r>t<!--c--><?q?><!w><e/></r>");
    std::string types;
    for (IteratorConst it = static_cast<const XmlParser&>(parser).getChildren(""); ++it;) {
        types += std::to_string(it->mType);
    }
    // Type codes in document order: text 4, comment 1, processing instruction 2, <!...> 3, element
    // 0, the same codes ReadsEveryTagForm expects from the reader.
    EXPECT_EQ(types, "41230");
}

TEST(XmlIterator, InsertKeepsDocumentOrder) {
    // With children x and y: no advance keeps index -1 so n goes first, one advance sits on x so n
    // follows it, and three run past y to the end so n is appended.
    const struct {
        int advances;
        const char* tree;
    } cases[] = {
        {0, "r[n/ m/ x/ y/]"}, {1, "r[x/ n/ m/ y/]"}, {3, "r[x/ y/ n/ m/]"},  // ran off the end
    };
    for (const auto& c : cases) {
        XmlParser parser;
        parser.parse("<r><x/><y/></r>");
        XmlParser::Iterator it = parser.getChildren("");
        for (int i = 0; i < c.advances; ++i) {
            ++it;
        }
        it.insert(element("n"));
        EXPECT_EQ(it->mName, "n");
        // The cursor is left on n rather than at the end, so the second insert always lands right
        // after n.
        EXPECT_FALSE(it.isAtEnd());
        it.insert(element("m"));
        EXPECT_EQ(dump(parser), c.tree) << c.advances;
    }
}

TEST(XmlIterator, InsertOpensAChildlessNode) {
    XmlParser parser;
    parser.parse("<r><x/></r>");
    XmlParser::Iterator it = parser.getChildren("x");
    ASSERT_TRUE(++it);
    XmlParser::Iterator inside = it.getChildren("");
    // Insert's result inserts into the node just added, so deeper becomes deep's child, not its
    // sibling.
    inside.insert(element("deep", false)).insert(element("deeper"));
    // x was read as self-closed; gaining a child reopened it.
    EXPECT_FALSE(it->mClosed);
    EXPECT_EQ(dump(parser), "r[x[deep[deeper/]]]");
}

TEST(XmlIterator, WritesThroughTheModifyingCursor) {
    XmlParser parser;
    parser.parse("<r><time start=\"1.00\"/></r>");
    XmlParser::Iterator it = parser.getChildren("time");
    ASSERT_TRUE(it++);
    it->setAttribute("start", "2.50");
    it->setAttribute("loop", "on");
    it.getNode().setAttribute("v", 3);
    XmlTag renamed = it.getNode();
    renamed.setName("demo");
    // setNode puts the copy into the tree, carrying the attributes set above along with the new
    // name.
    it.setNode(renamed);

    // A separate const cursor reads the node back, showing every write reached the parsed tree.
    IteratorConst again = static_cast<const XmlParser&>(parser).getChildren("time");
    ASSERT_TRUE(++again);
    EXPECT_EQ(again->getAttribute("start"), "2.50");
    EXPECT_EQ(again->getAttribute("loop"), "on");
    EXPECT_EQ(again.getNode().mName, "demo");
    EXPECT_EQ(again.getNode().getAttribute("v"), "3");
}
