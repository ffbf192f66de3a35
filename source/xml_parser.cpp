#include "norvane/xml_parser.h"  // XmlNode, XmlParser

#include "norvane/exception.h"  // parse failures and their wrap

#include <algorithm>  // std::find for detachChild
#include <utility>    // std::move: the scratch tag's strings into the tree

namespace norvane {
namespace xml {

namespace {

// Moves what the scratch tag read into a node's fresh tag. The node's list of
// attributes is allocated once, at its size; the scratch keeps its list's
// room for the next read.
void moveTag(XmlTag& scratch, XmlTag& to) {
    to.mType = scratch.mType;
    to.mClosed = scratch.mClosed;
    to.mName = std::move(scratch.mName);
    to.mArguments.reserve(scratch.mArguments.size());
    for (XmlTag::Argument& argument : scratch.mArguments) {
        to.mArguments.push_back(std::move(argument));
    }
}

}  // namespace

// ---- XmlNode ----------------------------------------------------------------

XmlNode::XmlNode(XmlNode* parent) : mParent(parent) {}

XmlNode::XmlNode(const XmlTag& tag, XmlNode* parent) : mTag(tag), mParent(parent) {}

XmlNode::~XmlNode() {
    clear();
}

XmlNode* XmlNode::getChild(int index) {
    return index >= 0 && index < getChildCount() ? mChildren[index] : nullptr;
}

const XmlNode* XmlNode::getChild(int index) const {
    return index >= 0 && index < getChildCount() ? mChildren[index] : nullptr;
}

Iterator XmlNode::insertChild(const XmlTag& tag, int index) {
    mTag.mClosed = false;
    XmlNode* child = new XmlNode(tag, this);
    if (index < 0 || index >= getChildCount()) {
        mChildren.push_back(child);
    } else {
        mChildren.insert(mChildren.begin() + index, child);
    }
    return Iterator(child, "");
}

int XmlNode::detachChild(XmlNode* child) {
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end()) {
        throw Exception("detachChild(%p); No such child in '%s'", static_cast<void*>(child),
                        mTag.mName.c_str());
    }
    const int index = static_cast<int>(found - mChildren.begin());
    mChildren.erase(found);
    // Unowned now: deleting it later must not look for it here again.
    child->mParent = nullptr;
    return index;
}

void XmlNode::clear() {
    mTag = XmlTag();
    if (mParent) {
        mParent->detachChild(this);
    }
    for (XmlNode* child : mChildren) {
        // Unlinked first: the child must not detach itself from this list.
        child->mParent = nullptr;
        delete child;
    }
    mChildren.clear();
}

Iterator XmlNode::getChildren(const std::string& searchCriteria) {
    return Iterator(this, searchCriteria);
}

IteratorConst XmlNode::getChildren(const std::string& searchCriteria) const {
    return IteratorConst(this, searchCriteria);
}

// ---- XmlParser --------------------------------------------------------------

void XmlParser::parse(const char* data, std::uint32_t size) {
    BufferReader reader(data, size);
    try {
        parse(reader);
    } catch (const Exception& e) {
        throw Exception("(error at line %d, col %d); %s (when reading tag at %d:%d)", reader.mLine,
                        reader.mCol, e.what(), reader.mTagLine, reader.mTagCol);
    }
}

void XmlParser::parse(const std::string& text) {
    parse(text.data(), static_cast<std::uint32_t>(text.size()));
}

void XmlParser::parse(BufferReader& reader) {
    if (!mRoot.getTag().mName.empty()) {
        throw Exception("Parser has already parsed a xml-file, use clear() first!");
    }
    mDeclaration = XmlTag();
    XmlTag tag;
    for (;;) {
        tag.read(reader);
        if (tag.mType == XmlTag::TYPE_ELEMENT) {
            if (tag.mClosed) {
                throw Exception("Root tag is closed!");
            }
            mRoot.setTag(tag);
            Iterator children = mRoot.getChildren("");
            parseChildren(reader, children, 1, tag);
            return;  // whatever follows the root's end tag is not read
        }
        if (tag.mType == XmlTag::TYPE_QUESTION && tag.mName == "xml") {
            if (mDeclaration.mName.empty()) {
                mDeclaration = tag;
            } else {
                for (const XmlTag::Argument& argument : tag.mArguments) {
                    mDeclaration.setAttribute(argument.name, argument.value);
                }
            }
        }
    }
}

void XmlParser::parseChildren(BufferReader& reader, Iterator& children) {
    XmlTag tag;
    parseChildren(reader, children, 1, tag);
}

// `depth` is the nesting level of the node being filled (the root is 1). One
// scratch tag serves every level: each read starts it afresh, and what it read
// is moved into the tree before the next.
void XmlParser::parseChildren(BufferReader& reader, Iterator& children, int depth, XmlTag& tag) {
    XmlTag& node = children.getNode();
    for (;;) {
        tag.read(reader);
        // Any closed tag of the node's name ends it, whatever its type.
        if (tag.mClosed && tag.mName == node.mName) {
            break;
        }
        Iterator grandChildren = children.insert(XmlTag());
        XmlTag& child = grandChildren.getNode();
        moveTag(tag, child);
        if (!child.mClosed) {
            if (depth >= kMaxDepth) {
                throw Exception("Xml: Elements nested deeper than %d levels!", kMaxDepth);
            }
            parseChildren(reader, grandChildren, depth + 1, tag);
        }
    }
    if (children.mNode->getChildCount() == 0) {
        node.mClosed = true;
    }
}

Iterator XmlParser::getChildren(const std::string& searchCriteria) {
    return mRoot.getChildren(searchCriteria);
}

IteratorConst XmlParser::getChildren(const std::string& searchCriteria) const {
    return mRoot.getChildren(searchCriteria);
}

}  // namespace xml
}  // namespace norvane
