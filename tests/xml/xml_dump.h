// A compact picture of a parsed tree, for comparing whole trees in one line:
// an element is its name, "/" when closed, and its children in brackets;
// a text run is 'content', a comment !--content, other tags ?name or !.
#ifndef NORVANE_TESTS_XML_DUMP_H
#define NORVANE_TESTS_XML_DUMP_H

#include "norvane/xml_parser.h"

#include <string>

inline std::string dumpChildren(norvane::xml::IteratorConst it) {
    using norvane::xml::XmlTag;
    std::string out;
    while (++it) {
        if (!out.empty()) {
            out += ' ';
        }
        switch (it->mType) {
        case XmlTag::TYPE_TEXT:
            out += "'" + it->getAttribute("content") + "'";
            break;
        case XmlTag::TYPE_COMMENT:
            out += "!--" + it->getAttribute("content");
            break;
        case XmlTag::TYPE_QUESTION:
            out += "?" + it->mName;
            break;
        case XmlTag::TYPE_EXCLAIM:
            out += "!";
            break;
        default: {
            out += it->mName + (it->mClosed ? "/" : "");
            const std::string inner = dumpChildren(it.getChildren(""));
            if (!inner.empty()) {
                out += "[" + inner + "]";
            }
        }
        }
    }
    return out;
}

inline std::string dump(const norvane::xml::XmlParser& parser) {
    const norvane::xml::IteratorConst root = parser.getChildren("");
    const std::string inner = dumpChildren(root);
    return root.getNode().mName + (root.getNode().mClosed ? "/" : "") +
           (inner.empty() ? "" : "[" + inner + "]");
}

#endif
