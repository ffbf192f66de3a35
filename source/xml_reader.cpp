#include "norvane/xml_reader.h"  // BufferReader, XmlTag

#include "norvane/exception.h"  // every read failure

namespace norvane {
namespace xml {

namespace {

// Shared by every getAttribute that finds nothing; built before main.
const std::string kNoValue;

// ASCII only: bytes above 127 are never name characters, whatever the locale.
bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

[[noreturn]] void throwEof() {
    throw Exception("EOF");
}

}  // namespace

// ---- BufferReader -----------------------------------------------------------

BufferReader::BufferReader(const char* data, std::uint32_t size) : mData(data), mSize(size) {}

void BufferReader::advance() {
    switch (mData[mPos++]) {
    case '\n':
        ++mLine;
        mCol = 1;
        break;
    case '\r':
        break;
    case '\t':
        mCol += 4;
        break;
    default:
        ++mCol;
        break;
    }
}

BufferReader& BufferReader::skipWhitespace(int required) {
    int blanks = 0;
    while (!atEnd() && isBlank(mData[mPos])) {
        if (mData[mPos] == ' ' || mData[mPos] == '\t') {
            ++blanks;
        }
        advance();
    }
    if (blanks < required) {
        if (atEnd()) {
            throw Exception("Eof before enough spaces were found");
        }
        throw Exception("Not enough spaces!");
    }
    return *this;
}

void BufferReader::skip(std::uint32_t n) {
    if (n > mSize - mPos) {
        throwEof();
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        advance();
    }
}

char BufferReader::peek(std::uint32_t offset) const {
    if (offset >= mSize - mPos) {
        throwEof();
    }
    return mData[mPos + offset];
}

char BufferReader::get() {
    if (atEnd()) {
        throwEof();
    }
    const char c = mData[mPos];
    advance();
    if (c == '\r') {
        ++mCol;
    }
    return c;
}

std::string BufferReader::readName(const std::string& extra) {
    const std::uint32_t start = mPos;
    while (!atEnd() &&
           (isLetterOrDigit(mData[mPos]) || extra.find(mData[mPos]) != std::string::npos)) {
        ++mPos;
    }
    mCol += static_cast<std::int32_t>(mPos - start);
    return std::string(mData + start, mPos - start);
}

std::string BufferReader::readUntil(const std::string& stops, bool stopAtLineFeed) {
    std::string text;
    for (; !atEnd(); ++mPos) {
        const char c = mData[mPos];
        if (stops.find(c) != std::string::npos || (stopAtLineFeed && c == '\n')) {
            break;
        }
        switch (c) {
        case '\t':
            text.append(4, ' ');
            mCol += 4;
            break;
        case '\n':
            text += c;
            ++mLine;
            mCol = 1;
            break;
        case '\r':
            break;
        default:
            text += c;
            ++mCol;
            break;
        }
    }
    return text;
}

std::string BufferReader::readText(const std::string& stops) {
    return readUntil(stops, false);
}

std::string BufferReader::readValue(const std::string& stops) {
    return readUntil(stops, true);
}

// ---- XmlTag: reading --------------------------------------------------------

void XmlTag::read(BufferReader& reader) {
    // Cleared in place: the parser reuses one scratch tag for a whole element.
    mType = TYPE_ELEMENT;
    mClosed = true;
    mName.clear();
    mArguments.clear();
    // Recorded before the blanks, so errors point at where the reading began.
    reader.mTagLine = reader.mLine;
    reader.mTagCol = reader.mCol;
    reader.skipWhitespace(0);
    if (reader.atEnd()) {
        throwEof();
    }
    if (reader.peek(0) != '<') {
        mType = TYPE_TEXT;
        parseText(reader);
        return;
    }
    reader.skip(1);
    switch (reader.peek(0)) {
    case '!':
        mType = TYPE_EXCLAIM;
        if (reader.peek(1) == '-' && reader.peek(2) == '-') {
            mType = TYPE_COMMENT;
            parseComment(reader);
        } else {
            parseExclaim(reader);
        }
        break;
    case '?':
        mType = TYPE_QUESTION;
        parseQuestion(reader);
        break;
    default:
        mType = TYPE_ELEMENT;
        parseElement(reader);
        break;
    }
}

void XmlTag::parseText(BufferReader& reader) {
    mName = "!!!text";
    setAttribute("content", reader.readText("<"));
}

void XmlTag::parseElement(BufferReader& reader) {
    mClosed = false;
    if (reader.skipWhitespace(0).peek(0) == '/') {
        mClosed = true;
        reader.skip(1);
        reader.skipWhitespace(0);
    }
    mName = reader.readName(":");
    for (;;) {
        const char c = reader.skipWhitespace(0).peek(0);
        if (c == '/') {
            mClosed = true;
            reader.skip(1);
        } else if (c == '>') {
            reader.skip(1);
            return;
        } else {
            parseAttribute(reader, "/>", true);
        }
    }
}

void XmlTag::parseComment(BufferReader& reader) {
    reader.skip(3);
    mName = "COMMENT";
    std::string text;
    for (;;) {
        const char c = reader.get();
        if (c == '-' && reader.peek(0) == '-' && reader.peek(1) == '>') {
            if (text.empty() || text.back() == '-') {
                throw Exception("Xml: Ill formatted comment!");
            }
            reader.skip(2);
            setAttribute("content", text);
            return;
        }
        text += c;
    }
}

void XmlTag::parseQuestion(BufferReader& reader) {
    reader.skip(1);
    mClosed = true;
    mName = reader.readName(">");
    for (;;) {
        const char c = reader.skipWhitespace(0).peek(0);
        if (c == '?') {
            if (reader.peek(1) != '>') {
                throw Exception("Xml: Ill formed <?xml?> tag");
            }
            reader.skip(2);
            return;
        }
        if (c == '>') {
            throw Exception("Xml: Ill formed <?xml?> tag, forgot to close it using '?>'?");
        }
        parseAttribute(reader, "?>", true);
    }
}

void XmlTag::parseExclaim(BufferReader& reader) {
    reader.skip(1);
    mClosed = true;
    mName = "SPECIAL_EXCLAIM";
    for (;;) {
        const char c = reader.skipWhitespace(0).peek(0);
        if (c == '>') {
            reader.skip(1);
            return;
        }
        // Only letters, digits and quotes start an item here; anything else
        // (such as '(' in a DTD) would be read as nothing, forever.
        if (!isLetterOrDigit(c) && !isQuote(c)) {
            throw Exception("Xml: Unexpected character 0x%02x in <!...> tag",
                            static_cast<unsigned char>(c));
        }
        parseAttribute(reader, ">", false);
    }
}

void XmlTag::parseAttribute(BufferReader& reader, const std::string& /*closing*/,
                            bool equalsRequired) {
    const std::string name = reader.readName("");
    reader.skipWhitespace(0);
    if (equalsRequired && reader.get() != '=') {
        throw Exception("'=' expected!");
    }
    const char c = reader.skipWhitespace(0).peek(0);
    if (isQuote(c)) {
        reader.skip(1);
        const std::string value = reader.readValue(std::string(1, c));
        if (reader.peek(0) != c) {
            throw Exception("You must close the value using %c", c);
        }
        reader.skip(1);
        setAttribute(name, value);
    } else {
        setAttribute(name, reader.readName(""));
    }
}

// ---- XmlTag: attributes -----------------------------------------------------

const std::string& XmlTag::getAttribute(const std::string& name) const {
    for (const Argument& argument : mArguments) {
        if (argument.name == name) {
            return argument.value;
        }
    }
    return kNoValue;
}

void XmlTag::setAttribute(const std::string& name, const std::string& value) {
    for (Argument& argument : mArguments) {
        if (argument.name == name) {
            argument.value = value;
            return;
        }
    }
    mArguments.push_back({name, value});
}

}  // namespace xml
}  // namespace norvane
