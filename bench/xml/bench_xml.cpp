// Parse throughput on a generated script-like document of about 1 MB.
#include "norvane/xml_parser.h"  // XmlParser::parse, the code measured

#include <algorithm>  // std::min over the runs
#include <chrono>     // steady_clock timing
#include <cstdio>     // printf for the result, snprintf for the document
#include <string>     // the document text

namespace {

// Nested effects with triggers, splines and keys, as the timeline uses them.
std::string makeDocument(std::size_t bytes) {
    std::string text = "<?xml version=\"1.0\"?>\n<script>\n";
    char chunk[512];
    for (int i = 0; text.size() < bytes; ++i) {
        std::snprintf(chunk, sizeof(chunk),
                      "\t<effect name=\"fx%d\" start=\"%d.25\" end=\"%d.75\">\n"
                      "\t\t<!-- section %d -->\n"
                      "\t\t<trigger name=\"flash\" value='on' start=\"%d.5\" repeat=4/>\n"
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

}  // namespace

int main() {
    const std::string text = makeDocument(1u << 20);
    const int runs = 20;
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        norvane::xml::XmlParser parser;
        parser.parse(text);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    const double megabytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    std::printf("xml parse: %.2f MB in %.2f ms (best of %d): %.1f MB/s\n", megabytes, best * 1000.0,
                runs, megabytes / best);
    return 0;
}
