// norvane::xml reading: the text cursor and the tag record that reads one tag
// at a time from it. This is the engine's own small XML dialect: no entities,
// no CDATA, no escapes; positions are kept exactly (a tab counts four columns).
#ifndef NORVANE_XML_READER_H
#define NORVANE_XML_READER_H

#include <cstdint>  // fixed-width position fields
#include <iosfwd>   // std::ostream for writing tags
#include <string>   // names, values and texts
#include <vector>   // the attribute list

namespace norvane {
namespace xml {

// A forward-only cursor over text held by the caller (not owned, not
// terminated). Every consumed character moves mPos on and keeps mLine/mCol:
// a line feed starts a new line, a carriage return counts nothing, a tab
// counts four columns, anything else one (operations that differ say so).
struct BufferReader {
    // Stands on the first of `size` characters at `data`, line 1, column 1.
    BufferReader(const char* data, std::uint32_t size);

    const char* mData;
    std::uint32_t mSize;
    std::uint32_t mPos = 0;
    std::int32_t mLine = 1;
    std::int32_t mTagLine = -1;  // where the current tag's reading began
    std::int32_t mCol = 1;
    std::int32_t mTagCol = -1;

    // True when no character is left.
    bool atEnd() const { return mPos >= mSize; }

    // Consumes spaces, tabs, line feeds and carriage returns. Throws
    // "Not enough spaces!" (stopped at another character) or "Eof before
    // enough spaces were found" when fewer than `required` spaces and tabs
    // were consumed.
    BufferReader& skipWhitespace(int required);

    // Consumes n characters. Throws "EOF" unless n remain.
    void skip(std::uint32_t n);

    // The character `offset` places after the next one, not consumed.
    // Throws "EOF" when that lies at or beyond the end.
    char peek(std::uint32_t offset) const;

    // Consumes and returns the next character; a carriage return counts a
    // column here. Throws "EOF" at the end.
    char get();

    // Consumes the longest run of ASCII letters, digits and characters of
    // `extra` (one column each). May be empty; never throws.
    std::string readName(const std::string& extra);

    // Consumes up to the first character of `stops` or the end (no error).
    // Tabs become four spaces, carriage returns are dropped.
    std::string readText(const std::string& stops);

    // As readText, but also stops before a line feed.
    std::string readValue(const std::string& stops);

private:
    void advance();  // consumes the next character by the base rule
    std::string readUntil(const std::string& stops, bool stopAtLineFeed);
};

// One tag: an element tag, a comment, a <?...?> tag, a <!...> tag or a run of
// text. Text kept by comments and text runs lives in the attribute "content".
class XmlTag {
public:
    enum TagType {
        TYPE_ELEMENT = 0,   // <name ...>, </name>, <name .../>
        TYPE_COMMENT = 1,   // <!--text-->, named "COMMENT"
        TYPE_QUESTION = 2,  // <?name ...?>
        TYPE_EXCLAIM = 3,   // <!words>, named "SPECIAL_EXCLAIM"
        TYPE_TEXT = 4,      // text outside tags, named "!!!text"
    };

    struct Argument {
        std::string name;
        std::string value;
    };

    // An element tag, closed, with no name and no attributes.
    XmlTag() = default;

    // Reads the next tag from `reader` into this tag (reset first) and
    // records the reading's start in mTagLine/mTagCol. Throws
    // norvane::Exception on malformed input ("EOF", "'=' expected!",
    // "You must close the value using %c", "Xml: Ill formatted comment!",
    // "Xml: Ill formed <?xml?> tag", "Xml: Ill formed <?xml?> tag, forgot to
    // close it using '?>'?", "Xml: Unexpected character 0x%02x in <!...> tag").
    void read(BufferReader& reader);

    // Reads one attribute (name, `=` when `equalsRequired`, value quoted or a
    // run of letters and digits) and stores it with setAttribute. `closing`
    // names the enclosing tag's end; the reading does not depend on it.
    // Throws as read().
    void parseAttribute(BufferReader& reader, const std::string& closing, bool equalsRequired);

    // The value of the first attribute named exactly `name`, or a reference
    // to one empty string shared by the whole program. Throws nothing.
    const std::string& getAttribute(const std::string& name) const;

    // Replaces the value of the first attribute named `name`, or appends a
    // new attribute when there is none.
    void setAttribute(const std::string& name, const std::string& value);
    // As above, with the value in plain decimal ("%0d").
    void setAttribute(const std::string& name, int value);
    // As above, with the value to 25 significant digits ("%.25g").
    void setAttribute(const std::string& name, double value);

    void setName(const std::string& name) { mName = name; }
    void setClosed(bool closed) { mClosed = closed; }

    // Prints the tag in the form of its type and a line feed, then flushes.
    // An element with mClosed set is printed self-closing only when
    // `selfClosing` allows it. Nothing is escaped; an attribute value that
    // holds a double quote is put in single quotes. Throws
    // "XmlTag::write; Unknown tagtype!" for a type outside 0 to 4.
    void write(std::ostream& out, bool selfClosing) const;

    std::int32_t mType = TYPE_ELEMENT;
    // Element tags: a `/` was seen (end tag or empty-element tag). Others: true.
    bool mClosed = true;
    std::string mName;
    std::vector<Argument> mArguments;

private:
    // setAttribute for strings the caller hands over.
    void storeAttribute(std::string&& name, std::string&& value);
    void parseText(BufferReader& reader);
    void parseElement(BufferReader& reader);
    void parseComment(BufferReader& reader);
    void parseQuestion(BufferReader& reader);
    void parseExclaim(BufferReader& reader);
    void writeArguments(std::ostream& out) const;
};

// XmlTag::write with self-closing allowed. Throws as XmlTag::write.
std::ostream& operator<<(std::ostream& out, const XmlTag& tag);

}  // namespace xml
}  // namespace norvane

#endif
