// Parses arbitrary bytes and writes back whatever tree was built, complete or
// not. Parse errors are expected; crashes, leaks and hangs are not.
#include "norvane/exception.h"   // the only failure parsing may report
#include "norvane/xml_parser.h"  // XmlParser::parse and toString

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, uint32_t
#include <string>   // the written text

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    norvane::xml::XmlParser parser;
    try {
        parser.parse(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    } catch (const norvane::Exception&) {
        // A failed parse keeps what it read; writing that must work too.
    }
    std::string text;
    parser.toString(text, "\t");
    return 0;
}
