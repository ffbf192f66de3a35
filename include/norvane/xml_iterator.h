// norvane::xml cursors: walk (and, through Iterator, extend) the children of
// one node, filtered by an exact child name.
#ifndef NORVANE_XML_ITERATOR_H
#define NORVANE_XML_ITERATOR_H

#include "norvane/xml_reader.h"  // XmlTag, the record a cursor hands out

#include <iosfwd>  // std::ostream for the stream output
#include <string>  // the search criteria

namespace norvane {
namespace xml {

class XmlNode;

// A read-only cursor over the children of one node whose tag name equals the
// search criteria exactly (an empty criteria matches every child, comments and
// text runs included). It starts before the first child; operator++ moves it
// on. It borrows the node: clearing or deleting the node invalidates it.
class IteratorConst {
public:
    // Stands before the first child of `node` named `searchCriteria`.
    IteratorConst(const XmlNode* node, const std::string& searchCriteria);

    // Moves to the next matching child; true when there is one, false when
    // the cursor has run past the last. Throws
    // "IteratorConst::operator++; Called after last tag!" once at the end.
    bool operator++();
    // The same as the prefix form, for callers that write `it++`.
    bool operator++(int) { return ++*this; }

    // The current child's tag. Throws "IteratorConst::operator->; Can't
    // access before first element!" before the first operator++, and
    // "IteratorConst::operator->; Can't access after last element!" at the end.
    const XmlTag* operator->() const;

    // The tag of the walked node (for XmlParser::getChildren, the root's tag).
    const XmlTag& getNode() const;

    // A cursor over the children of the current child named `searchCriteria`.
    // Throws as operator-> unless the cursor stands on a child.
    IteratorConst getChildren(const std::string& searchCriteria) const;

    bool isAtEnd() const { return mAtEnd; }
    bool isBeforeFirst() const { return mBeforeFirst; }

protected:
    friend class XmlParser;  // the parser closes the nodes it leaves childless

    // The child the cursor stands on; throws the given messages otherwise.
    XmlNode* current(const char* beforeFirstMessage, const char* afterLastMessage) const;

    XmlNode* mNode;
    int mIndex = -1;
    bool mAtEnd = false;
    bool mBeforeFirst = true;
    std::string mSearchCriteria;
};

// Writes the current child's tag with XmlTag::write, self-closing allowed.
// Throws as IteratorConst::operator-> unless the cursor stands on a child.
std::ostream& operator<<(std::ostream& out, const IteratorConst& it);

// The modifying cursor, also known as XmlParser::Iterator: gives write access
// to the tags and inserts new children.
class Iterator : public IteratorConst {
public:
    // Stands before the first child of `node` named `searchCriteria`.
    Iterator(XmlNode* node, const std::string& searchCriteria);

    // The current child's tag, modifiable. Throws "XmlParser::Iterator::
    // operator->; Can't access before first element, try operator++ first!"
    // before the first operator++, and "XmlParser::Iterator::operator->; Can't
    // access after last element, no Tags matching searchCriteria?" at the end.
    XmlTag* operator->() const;

    // The tag of the walked node, modifiable.
    XmlTag& getNode() const;

    // Replaces the whole tag of the walked node.
    void setNode(const XmlTag& tag) const;

    // A cursor over the children of the current child named `searchCriteria`.
    // Throws as operator-> unless the cursor stands on a child.
    Iterator getChildren(const std::string& searchCriteria) const;

    // Inserts a copy of `tag` as a new child right after the current position
    // (first on a fresh cursor, appended on one that ran off the end), moves
    // the cursor onto it and opens the walked node's tag. Returns a cursor
    // over the new child's children. Throws nothing of its own.
    Iterator insert(const XmlTag& tag);
};

}  // namespace xml
}  // namespace norvane

#endif
