#include "norvane/xml_parser.h"  // XmlParser::write, writeChildren, toString
#include "norvane/xml_reader.h"  // XmlTag::write and the numeric setAttribute forms

#include "norvane/exception.h"  // unknown tag types

#include <cstdio>   // snprintf for the numeric attribute forms
#include <ostream>  // std::ostream, std::flush
#include <sstream>  // the string stream behind toString

namespace norvane {
namespace xml {

void XmlTag::setAttribute(const std::string& name, int value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%0d", value);
    setAttribute(name, std::string(text));
}

void XmlTag::setAttribute(const std::string& name, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.25g", value);
    setAttribute(name, std::string(text));
}

// Nothing is escaped. A value holding a double quote goes in single quotes,
// which the reader accepts too, so a value read from single quotes reads back.
void XmlTag::writeArguments(std::ostream& out) const {
    for (const Argument& argument : mArguments) {
        const char quote = argument.value.find('"') == std::string::npos ? '"' : '\'';
        out << ' ' << argument.name << '=' << quote << argument.value << quote;
    }
}

void XmlTag::write(std::ostream& out, bool selfClosing) const {
    switch (mType) {
    case TYPE_ELEMENT:
        out << '<' << mName;
        writeArguments(out);
        out << (mClosed && selfClosing ? "/>" : ">");
        break;
    case TYPE_COMMENT:
        out << "<!--" << getAttribute("content") << "-->";
        break;
    case TYPE_QUESTION:
        out << "<?" << mName;
        writeArguments(out);
        out << "?>";
        break;
    case TYPE_EXCLAIM:
        out << "<!";
        for (std::size_t i = 0; i < mArguments.size(); ++i) {
            out << (i ? " " : "") << mArguments[i].name << ' ' << mArguments[i].value;
        }
        out << '>';
        break;
    case TYPE_TEXT:
        out << '\'' << getAttribute("content") << '\'';
        break;
    default:
        throw Exception("XmlTag::write; Unknown tagtype!");
    }
    out << '\n' << std::flush;
}

std::ostream& operator<<(std::ostream& out, const XmlTag& tag) {
    tag.write(out, true);
    return out;
}

void XmlParser::write(std::ostream& out, const std::string& indent) const {
    if (mDeclaration.mName == "xml") {
        mDeclaration.write(out, true);
        out << '\n';
    }
    // The root always gets a start tag, even when childless and closed.
    mRoot.getTag().write(out, false);
    writeChildren(out, mRoot.getChildren(""), indent, 1);
}

void XmlParser::writeChildren(std::ostream& out, IteratorConst children, const std::string& indent,
                              int depth) const {
    while (++children) {
        for (int i = 0; i < depth; ++i) {
            out << indent;
        }
        out << children;
        if (!children->mClosed) {
            writeChildren(out, children.getChildren(""), indent, depth + 1);
        }
    }
    for (int i = 0; i < depth - 1; ++i) {
        out << indent;
    }
    out << "</" << children.getNode().mName << ">\n";
}

void XmlParser::toString(std::string& out, const std::string& indent) const {
    std::ostringstream text;
    write(text, indent);
    out = text.str();
}

}  // namespace xml
}  // namespace norvane
