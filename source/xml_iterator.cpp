/*
 * Cursors over one XmlNode's children. operator++ steps to the next child whose tag name equals
 * the search criteria, or to any child when the criteria are empty. Reaching a child through the
 * cursor throws before the first step and after the end. The modifying Iterator adds writable tags
 * and insert, which places a new child right after the cursor and moves onto it. getChildren opens
 * a fresh cursor on the current child's own children.
 */
#include "norvane/xml_iterator.h"  // IteratorConst, Iterator

#include "norvane/exception.h"   // access and advance failures
#include "norvane/xml_parser.h"  // XmlNode, whose children the cursors walk

#include <ostream>  // stream output of the current tag

namespace norvane {
namespace xml {

// ---- IteratorConst ----------------------------------------------------------

// The const cursor shares its representation with the modifying one; it only
// ever hands out const access to the node.
IteratorConst::IteratorConst(const XmlNode* node, const std::string& searchCriteria)
    : mNode(const_cast<XmlNode*>(node)), mSearchCriteria(searchCriteria) {}

// Once at the end, another step throws instead of returning false again, so a loop like while
// (++it) must stop at the first false.
bool IteratorConst::operator++() {
    if (mAtEnd) {
        throw Exception("IteratorConst::operator++; Called after last tag!");
    }
    mBeforeFirst = false;
    const int count = mNode->getChildCount();
    // With 3 children and mIndex 2, 3 >= 3 ends the walk and parks mIndex at 3, so a later insert
    // appends.
    if (mIndex + 1 >= count) {
        mIndex = count;
        mAtEnd = true;
        return false;
    }
    if (mSearchCriteria.empty()) {
        ++mIndex;
        return true;
    }
    // Non-matching children are skipped; the cursor moves only when a later child's name matches
    // exactly.
    for (int i = mIndex + 1; i < count; ++i) {
        if (mNode->getChild(i)->getTag().mName == mSearchCriteria) {
            mIndex = i;
            return true;
        }
    }
    // mIndex stays on the last match (or -1): insert then lands after it.
    mAtEnd = true;
    return false;
}

// Both cursor kinds share this check and differ only in the messages they throw.
XmlNode* IteratorConst::current(const char* beforeFirstMessage,
                                const char* afterLastMessage) const {
    if (mBeforeFirst) {
        throw Exception("%s", beforeFirstMessage);
    }
    if (mAtEnd) {
        throw Exception("%s", afterLastMessage);
    }
    return mNode->getChild(mIndex);
}

namespace {
const char kConstBeforeFirst[] = "IteratorConst::operator->; Can't access before first element!";
const char kConstAfterLast[] = "IteratorConst::operator->; Can't access after last element!";
const char kBeforeFirst[] =
    "XmlParser::Iterator::operator->; Can't access before first element, try operator++ first!";
const char kAfterLast[] = "XmlParser::Iterator::operator->; Can't access after last element, no "
                          "Tags matching searchCriteria?";
}  // namespace

const XmlTag* IteratorConst::operator->() const {
    return &current(kConstBeforeFirst, kConstAfterLast)->getTag();
}

// Returns the parent node's tag, not the current child's, so it works in any cursor state.
const XmlTag& IteratorConst::getNode() const {
    return mNode->getTag();
}

IteratorConst IteratorConst::getChildren(const std::string& searchCriteria) const {
    return IteratorConst(current(kConstBeforeFirst, kConstAfterLast), searchCriteria);
}

// Writes the current child's tag, so it throws unless the cursor stands on a child.
std::ostream& operator<<(std::ostream& out, const IteratorConst& it) {
    it->write(out, true);
    return out;
}

// ---- Iterator ---------------------------------------------------------------

Iterator::Iterator(XmlNode* node, const std::string& searchCriteria)
    : IteratorConst(node, searchCriteria) {}

XmlTag* Iterator::operator->() const {
    return &current(kBeforeFirst, kAfterLast)->getTag();
}

XmlTag& Iterator::getNode() const {
    return mNode->getTag();
}

void Iterator::setNode(const XmlTag& tag) const {
    mNode->setTag(tag);
}

Iterator Iterator::getChildren(const std::string& searchCriteria) const {
    return Iterator(current(kBeforeFirst, kAfterLast), searchCriteria);
}

Iterator Iterator::insert(const XmlTag& tag) {
    mBeforeFirst = false;
    mAtEnd = false;
    const int count = mNode->getChildCount();
    // At index 1 of 3 children the tag goes in at 2; at the end (mIndex 3) it goes in at 3, an
    // append.
    mIndex = mIndex + 1 < count ? mIndex + 1 : count;
    return mNode->insertChild(tag, mIndex);
}

}  // namespace xml
}  // namespace norvane
