// norvane::xml documents: the element tree and the parser that builds it from
// text and writes it back.
#ifndef NORVANE_XML_PARSER_H
#define NORVANE_XML_PARSER_H

#include "norvane/xml_iterator.h"  // IteratorConst and Iterator over a node's children
#include "norvane/xml_reader.h"    // BufferReader and XmlTag

#include <cstdint>  // std::uint32_t lengths
#include <iosfwd>   // std::ostream for writing
#include <string>   // text in and out
#include <vector>   // the child list

namespace norvane {
namespace xml {

// One node of the tree: an element, or a comment, text run or other tag
// standing among an element's children. Owns its children.
class XmlNode {
public:
    // A node with a default tag and no children.
    explicit XmlNode(XmlNode* parent = nullptr);
    // A node with a copy of `tag` and no children.
    XmlNode(const XmlTag& tag, XmlNode* parent);
    // Clears the node (see clear), which deletes its whole subtree.
    ~XmlNode();

    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    XmlTag& getTag() { return mTag; }
    const XmlTag& getTag() const { return mTag; }
    // Replaces the whole tag.
    void setTag(const XmlTag& tag) { mTag = tag; }

    // The child at `index`, or null when the index lies outside the children.
    XmlNode* getChild(int index);
    const XmlNode* getChild(int index) const;
    int getChildCount() const { return static_cast<int>(mChildren.size()); }

    // Inserts a new child holding a copy of `tag` before the child at `index`
    // (appended for -1 or an index at or past the count) and opens this
    // node's tag. Returns a cursor over the new child's children.
    Iterator insertChild(const XmlTag& tag, int index);

    // Removes `child` from the children without deleting it (the caller then
    // owns it, as a node without parent) and returns the index it had. Throws
    // "detachChild(%p); No such child in '%s'" when it is not a child.
    int detachChild(XmlNode* child);

    // Resets the tag, detaches this node from its parent and deletes every
    // child with its subtree.
    void clear();

    // A cursor over the children named `searchCriteria` (empty: all).
    Iterator getChildren(const std::string& searchCriteria);
    IteratorConst getChildren(const std::string& searchCriteria) const;

private:
    XmlTag mTag;
    std::vector<XmlNode*> mChildren;  // owned
    XmlNode* mParent;                 // borrowed; null for a root
};

// A document: the root element (owning the whole tree) and the <?xml ...?>
// declaration read before it.
class XmlParser {
public:
    using Iterator = xml::Iterator;

    // Elements may nest this deep; a deeper document is refused rather than
    // read by ever deeper recursion.
    static constexpr int kMaxDepth = 1000;

    XmlParser() = default;

    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // Parses `size` characters at `data` (read in place, need not be
    // terminated). Every failure is thrown as one norvane::Exception
    // "(error at line %d, col %d); %s (when reading tag at %d:%d)" around the
    // reader's message: "EOF", "Root tag is closed!", "Parser has already
    // parsed a xml-file, use clear() first!", "Xml: Elements nested deeper
    // than %d levels!" or one of XmlTag::read's. What was read before a
    // failure stays in the tree.
    void parse(const char* data, std::uint32_t size);
    // The same with the string's characters.
    void parse(const std::string& text);
    // The core of both forms: reads the declaration and the root element
    // from `reader`. Throws the same messages, unwrapped.
    void parse(BufferReader& reader);

    // Reads tags into the node `children` walks, up to its end tag; an open
    // element tag is filled in turn. Throws as parse(BufferReader&).
    void parseChildren(BufferReader& reader, Iterator& children);

    // Deletes the tree and empties the root's tag, so parse may run again.
    // The declaration stays until the next parse.
    void clear() { mRoot.clear(); }

    // A cursor over the root's children named `searchCriteria` (empty: all);
    // its getNode() is the root's tag.
    Iterator getChildren(const std::string& searchCriteria);
    IteratorConst getChildren(const std::string& searchCriteria) const;

    // The <?xml ...?> declaration, or a tag with an empty name when none.
    const XmlTag& getDeclaration() const { return mDeclaration; }

    // Prints the document, one tag per line, `indent` once per nesting level:
    // the declaration and an empty line (when there was one), the root's
    // start tag, its children and its end tag. Throws as XmlTag::write.
    void write(std::ostream& out, const std::string& indent) const;

    // Prints the children that `children` walks at `depth` (the root's
    // children have depth 1), each open element followed by its own
    // children, then the walked node's end tag. Throws as XmlTag::write.
    void writeChildren(std::ostream& out, IteratorConst children, const std::string& indent,
                       int depth) const;

    // Replaces `out` with the document as write() prints it.
    void toString(std::string& out, const std::string& indent) const;

private:
    void parseChildren(BufferReader& reader, Iterator& children, int depth, XmlTag& scratch);

    XmlNode mRoot;
    XmlTag mDeclaration;
};

}  // namespace xml
}  // namespace norvane

#endif
