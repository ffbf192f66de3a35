/*
 * Reads XML-like markup one tag at a time from an in-memory byte buffer. BufferReader is a cursor
 * over the buffer that also tracks a line and a column, and its peek, get and skip throw
 * Exception("EOF") rather than read past the end. XmlTag::read records where the tag starts and
 * chooses a parser from the first characters: text, comment, <!...>, <?...?> or element. That
 * parser pulls names and values through the reader into the tag's ordered name/value list, where
 * they are later found again by a linear search on the name.
 */
#include "norvane/xml_reader.h"  // BufferReader, XmlTag

#include "norvane/exception.h"  // every read failure

#include <string_view>  // the members of a character set
#include <utility>      // std::move: strings handed to the attribute list

namespace norvane {
namespace xml {

namespace {

// Shared by every getAttribute that finds nothing; built before main.
const std::string kNoValue;

// The readers' arguments, made once rather than for every tag.
const std::string kNoExtra;
// ":" lets element names carry a prefix such as svg:rect; attribute names are read with kNoExtra
// and take letters and digits only.
const std::string kNameExtra = ":";
const std::string kElementEnd = "/>";

// A set of byte values, tested with one table lookup per character.
class CharSet {
public:
    // mHas{} value-initialises all 256 entries to false, so a new set matches nothing, and the
    // constructor stays usable in constant expressions.
    constexpr CharSet() : mHas{} {}

    // ASCII letters and digits: bytes above 127 never, whatever the locale.
    static constexpr CharSet lettersAndDigits() {
        CharSet set;
        for (int c = 0; c < 256; ++c) {
            set.mHas[c] =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }
        return set;
    }

    CharSet& add(std::string_view members) {
        for (const char c : members) {
            // The cast sends bytes 128..255 to indices 128..255 even where char is signed, and has
            // casts the same way, so add and has agree on every byte.
            mHas[static_cast<unsigned char>(c)] = true;
        }
        return *this;
    }

    bool has(char c) const { return mHas[static_cast<unsigned char>(c)]; }

private:
    bool mHas[256];
};

constexpr CharSet kLettersAndDigits = CharSet::lettersAndDigits();

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

[[noreturn]] void throwEof() {
    throw Exception("EOF");
}

}  // namespace

// ---- BufferReader -----------------------------------------------------------

BufferReader::BufferReader(const char* data, std::uint32_t size) : mData(data), mSize(size) {}

// The caller must already know that mPos < mSize. A line feed starts the next line at column 1, a
// tab adds 4 and a carriage return adds nothing, so in "a\r\nb" the b lands at column 1 of the
// next line.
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

// The loops below keep the position in locals: the text is read through a
// char pointer, which could alias the members, so that the compiler would
// otherwise store and reload them for every character.

BufferReader& BufferReader::skipWhitespace(int required) {
    // Only spaces and tabs count toward required; line feeds and carriage returns skip ++blanks
    // through continue, so required=1 is not met by a bare line break.
    int blanks = 0;
    std::uint32_t pos = mPos;
    for (; pos < mSize; ++pos) {
        const char c = mData[pos];
        if (c == ' ') {
            ++mCol;
        } else if (c == '\t') {
            mCol += 4;
        } else if (c == '\n') {
            ++mLine;
            mCol = 1;
            continue;
        } else if (c == '\r') {
            continue;
        } else {
            break;
        }
        ++blanks;
    }
    mPos = pos;
    if (blanks < required) {
        if (atEnd()) {
            throw Exception("Eof before enough spaces were found");
        }
        throw Exception("Not enough spaces!");
    }
    return *this;
}

void BufferReader::skip(std::uint32_t n) {
    // Compared against the bytes left rather than mPos + n, so a huge n cannot wrap around. With
    // size 10 and position 8, skip(2) reaches the end and skip(3) throws before moving.
    if (n > mSize - mPos) {
        throwEof();
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        advance();
    }
}

char BufferReader::peek(std::uint32_t offset) const {
    // With 3 bytes left, peek(2) reads the last one and peek(3) throws; peek(0) at the end throws
    // too, so callers never see a sentinel byte.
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
    // advance gives a carriage return no column, but get adds one here, so a '\r' taken through
    // get counts as a column and one passed by skip does not.
    if (c == '\r') {
        ++mCol;
    }
    return c;
}

// Takes the longest run of ASCII letters, digits and extra bytes. A run of length zero returns an
// empty string and leaves the position as it was; only the column moves, by the name's length.
std::string BufferReader::readName(const std::string& extra) {
    const char* const data = mData;
    const std::uint32_t start = mPos;
    std::uint32_t pos = start;
    // The extra characters are one at most wherever names are read.
    while (pos < mSize &&
           (kLettersAndDigits.has(data[pos]) || extra.find(data[pos]) != std::string::npos)) {
        ++pos;
    }
    mPos = pos;
    mCol += static_cast<std::int32_t>(pos - start);
    return std::string(data + start, pos - start);
}

// Reads up to, but not including, the first stop byte, or on to the end of the buffer without
// throwing. Tabs come out as four spaces and carriage returns are dropped, so "a\tb\r\n" with stop
// "<" gives "a    b\n".
std::string BufferReader::readUntil(const std::string& stops, bool stopAtLineFeed) {
    CharSet stop;
    stop.add(stops).add(stopAtLineFeed ? "\n" : "");
    const char* const data = mData;
    // Find the end first, so that the text is allocated once at its length.
    std::uint32_t end = mPos;
    std::size_t length = 0;
    for (; end < mSize && !stop.has(data[end]); ++end) {
        // A tab counts 4 and every other byte, carriage returns included, counts 1, so the reserve
        // is never below the final length.
        length += data[end] == '\t' ? 4 : 1;
    }
    std::string text;
    text.reserve(length);
    std::int32_t line = mLine;
    std::int32_t col = mCol;
    for (const char* c = data + mPos; c != data + end; ++c) {
        switch (*c) {
        case '\t':
            text.append(4, ' ');
            col += 4;
            break;
        case '\n':
            text += '\n';
            ++line;
            col = 1;
            break;
        case '\r':
            break;
        default:
            text += *c;
            ++col;
            break;
        }
    }
    mPos = end;
    mLine = line;
    mCol = col;
    return text;
}

std::string BufferReader::readText(const std::string& stops) {
    return readUntil(stops, false);
}

// Values also stop at a line feed, so a quoted value cannot span lines; parseAttribute then finds
// no closing quote there and throws.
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
    // Every parse* below expects the reader on the byte after '<': parseComment skips "!--", and
    // parseQuestion and parseExclaim skip their single marker.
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
    storeAttribute("content", reader.readText("<"));
}

void XmlTag::parseElement(BufferReader& reader) {
    // End tags and empty elements share mClosed: "</a>" and "<a x='1'/>" both end closed, and only
    // a start tag such as "<a>" stays open.
    mClosed = false;
    if (reader.skipWhitespace(0).peek(0) == '/') {
        mClosed = true;
        reader.skip(1);
        reader.skipWhitespace(0);
    }
    mName = reader.readName(kNameExtra);
    for (;;) {
        // Each pass consumes a '/', the final '>' or one attribute; parseAttribute always reads a
        // byte with get while checking for '=', so the loop cannot stand still.
        const char c = reader.skipWhitespace(0).peek(0);
        if (c == '/') {
            mClosed = true;
            reader.skip(1);
        } else if (c == '>') {
            reader.skip(1);
            return;
        } else {
            parseAttribute(reader, kElementEnd, true);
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
            // Rejects an empty comment such as <!----> and one whose text ends in '-' such as
            // <!--a--->, while "--" inside the text, as in <!--a--b-->, is kept.
            if (text.empty() || text.back() == '-') {
                throw Exception("Xml: Ill formatted comment!");
            }
            reader.skip(2);
            storeAttribute("content", std::move(text));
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
    // Items are stored as name/value pairs without '=': <!DOCTYPE html> stores DOCTYPE = html, and
    // <!DOCTYPE> stores DOCTYPE with an empty value. A quoted item gets an empty name, so a second
    // quoted item replaces the first.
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
        if (!kLettersAndDigits.has(c) && !isQuote(c)) {
            throw Exception("Xml: Unexpected character 0x%02x in <!...> tag",
                            static_cast<unsigned char>(c));
        }
        parseAttribute(reader, ">", false);
    }
}

void XmlTag::parseAttribute(BufferReader& reader, const std::string& /*closing*/,
                            bool equalsRequired) {
    std::string name = reader.readName(kNoExtra);
    reader.skipWhitespace(0);
    if (equalsRequired && reader.get() != '=') {
        throw Exception("'=' expected!");
    }
    const char c = reader.skipWhitespace(0).peek(0);
    if (isQuote(c)) {
        reader.skip(1);
        // The only stop is the opening quote, so "it's" inside double quotes stays whole, and the
        // value ends at the same kind of quote it began with.
        std::string value = reader.readValue(std::string(1, c));
        if (reader.peek(0) != c) {
            throw Exception("You must close the value using %c", c);
        }
        reader.skip(1);
        storeAttribute(std::move(name), std::move(value));
    } else {
        // An unquoted value is a run of letters and digits and may be empty, as in <a x=>.
        storeAttribute(std::move(name), reader.readName(kNoExtra));
    }
}

// ---- XmlTag: attributes -----------------------------------------------------

const std::string& XmlTag::getAttribute(const std::string& name) const {
    for (const Argument& argument : mArguments) {
        if (argument.name == name) {
            return argument.value;
        }
    }
    // A missing name gives a reference to one static empty string, which stays valid whatever
    // happens to the tag.
    return kNoValue;
}

void XmlTag::setAttribute(const std::string& name, const std::string& value) {
    storeAttribute(std::string(name), std::string(value));
}

// A repeated name overwrites the earlier value in place and keeps its position, while a new name
// is appended. So a="1" b="2" a="3" stores a=3 then b=2.
void XmlTag::storeAttribute(std::string&& name, std::string&& value) {
    for (Argument& argument : mArguments) {
        if (argument.name == name) {
            argument.value = std::move(value);
            return;
        }
    }
    mArguments.emplace_back();
    mArguments.back().name = std::move(name);
    mArguments.back().value = std::move(value);
}

}  // namespace xml
}  // namespace norvane
