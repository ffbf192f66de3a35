// Parsing about 1 MB of XML into a tree, next to tinyxml2 parsing the same
// bytes into its own: the program's own timeline repeated, and a generated
// script-like document. Both stay within what the two read alike (every value
// quoted, no entities), and both sides must find the same number of elements.
#include "norvane/xml_parser.h"  // XmlParser::parse, the code measured

#include "side_by_side.h"  // bench::sideBySide, bench::report

#include <tinyxml2.h>  // the reference parser

#include <cstdio>   // printf for the size line, snprintf for the document
#include <fstream>  // reading the timeline
#include <sstream>  // the timeline's text
#include <string>   // the document text

namespace {

// Nested effects with triggers, splines and keys, as the timeline uses them.
std::string makeDocument(std::size_t bytes) {
    std::string text = "<?xml version=\"1.0\"?>\n<script>\n";
    char chunk[512];
    for (int i = 0; text.size() < bytes; ++i) {
        std::snprintf(chunk, sizeof(chunk),
                      "\t<effect name=\"fx%d\" start=\"%d.25\" end=\"%d.75\">\n"
                      "\t\t<!-- section %d -->\n"
                      "\t\t<trigger name=\"flash\" value='on' start=\"%d.5\" repeat=\"4\"/>\n"
                      "\t\t<spline name=\"speed\" type=\"smooth\">\n"
                      "\t\t\t<key time=\"0.0\" value=\"1.5\"/><key time=\"2.0\" value=\"3.5\"/>\n"
                      "\t\t</spline>\n"
                      "\t\t<effect name=\"inner\" start=\"1\" end=\"2\"><key t=\"1\"/></effect>\n"
                      "\t</effect>\n",
                      i, i, i + 1, i, i);
        text += chunk;
    }
    return text + "</script>\n";
}

// The program's timeline with its root's content repeated up to `bytes`.
std::string repeatTimeline(std::size_t bytes) {
    std::ifstream in(NORVANE_BENCH_TIMELINE);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::size_t open = text.find("<script>");
    const std::size_t close = text.rfind("</script>");
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::string();
    }
    const std::string body = text.substr(open + 8, close - open - 8);
    std::string out = text.substr(0, open + 8);
    while (out.size() < bytes) {
        out += body;
    }
    return out + "</script>\n";
}

int countElements(const norvane::xml::IteratorConst& children) {
    int count = 0;
    for (norvane::xml::IteratorConst it = children; ++it;) {
        if (it->mType == norvane::xml::XmlTag::TYPE_ELEMENT) {
            count += 1 + countElements(it.getChildren(""));
        }
    }
    return count;
}

int countElements(const tinyxml2::XMLElement* parent) {
    int count = 0;
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        count += 1 + countElements(e);
    }
    return count;
}

// Times both parsers on `text` and checks that they read the same elements.
void measure(const char* what, const std::string& text) {
    const bench::Figures f = bench::sideBySide(
        9,
        [&] {
            norvane::xml::XmlParser parser;
            parser.parse(text);
        },
        [&] {
            tinyxml2::XMLDocument document;
            document.Parse(text.data(), text.size());
        });
    bench::report(what, "tinyxml2", f, 1.6);

    norvane::xml::XmlParser parser;
    parser.parse(text);
    const int ours = countElements(parser.getChildren(""));
    tinyxml2::XMLDocument document;
    document.Parse(text.data(), text.size());
    const int theirs =
        document.ErrorID() == tinyxml2::XML_SUCCESS ? countElements(document.RootElement()) : -1;
    std::printf("    (%zu bytes; elements below the root: %d here, %d in tinyxml2%s)\n",
                text.size(), ours, theirs, ours == theirs ? "" : ": MISMATCH");
}

}  // namespace

int main() {
    const std::string timeline = repeatTimeline(1u << 20);
    if (timeline.empty()) {
        std::printf("bench_xml: cannot read %s\n", NORVANE_BENCH_TIMELINE);
        return 1;
    }
    measure("XML parse, timeline x 1 MB", timeline);
    measure("XML parse, generated 1 MB", makeDocument(1u << 20));
    return 0;
}
