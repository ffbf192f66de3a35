// GL errors on demand for the tests of the GL error checks: a test makes the
// n-th call of glGetError from now report an error, and reads back what each
// check prints. Needs gl_error_injection.cpp and -Wl,--wrap=glGetError in the
// test's executable (norvane_add_test's INJECT_GL_ERRORS).
#ifndef NORVANE_TESTS_GL_ERROR_INJECTION_H
#define NORVANE_TESTS_GL_ERROR_INJECTION_H

#include <gtest/gtest.h>  // capturing standard output, failures inside the helpers

#include <GL/gl.h>  // GLenum and the error codes

#include <cstdio>      // sscanf: a report's line number
#include <fstream>     // the source file that checks
#include <functional>  // the run to repeat
#include <string>
#include <vector>

namespace glerror {

// The calls of glGetError made so far.
int calls();

// Call number `n` from now (0: the next) answers `code` without asking GL;
// every other call asks GL.
void failCall(int n, GLenum code = GL_INVALID_OPERATION);

// What `run` prints when each of its checks in turn finds an error: one
// entry per call of glGetError that a run without errors makes (and that run
// must print nothing).
inline std::vector<std::string> reportOfEachCheck(const std::function<void()>& run) {
    const int before = calls();
    testing::internal::CaptureStdout();
    run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a run without errors";
    const int checks = calls() - before;
    std::vector<std::string> reports;
    for (int n = 0; n < checks; ++n) {
        failCall(n);
        testing::internal::CaptureStdout();
        run();
        reports.push_back(testing::internal::GetCapturedStdout());
    }
    failCall(-1);
    return reports;
}

// One report of an error as checkGLError prints it, taken apart.
struct Report {
    int line = -1;
    std::string file, text, error;
};

inline Report parse(const std::string& printed) {
    Report r;
    char file[256] = {};
    int used = 0;
    if (std::sscanf(printed.c_str(), "Display: GL-error at [%d] %255[^\n]\nLine: %n", &r.line, file,
                    &used) < 2 ||
        used == 0) {
        ADD_FAILURE() << "not a GL error report: '" << printed << "'";
        return r;
    }
    r.file = file;
    const std::string rest = printed.substr(static_cast<std::size_t>(used));
    const std::size_t end = rest.find("\nError: '");
    if (end == std::string::npos || rest.size() < end + 11 ||
        rest.compare(rest.size() - 2, 2, "'\n") != 0) {
        ADD_FAILURE() << "not a GL error report: '" << printed << "'";
        return r;
    }
    r.text = rest.substr(0, end);
    r.error = rest.substr(end + 9, rest.size() - end - 11);
    return r;
}

// The lines of source/<file>.
inline std::vector<std::string> sourceLines(const std::string& file) {
    std::ifstream in(std::string(NORVANE_SOURCE_DIR) + "/source/" + file);
    EXPECT_TRUE(in) << file;
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);) {
        lines.push_back(text);
    }
    return lines;
}

// The line (counted from 1) of the first checkGLError call after line `after`
// whose text begins as `text` does: the line of the call itself, where its
// text may follow on the next lines.
inline int checkLine(const std::vector<std::string>& lines, const std::string& text, int after) {
    const std::string literal = "\"" + text.substr(0, 24);
    int call = 0;
    for (int i = after; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].find("checkGLError(") != std::string::npos) {
            call = i + 1;
        }
        if (call != 0 && lines[static_cast<std::size_t>(i)].find(literal) != std::string::npos) {
            return call;
        }
    }
    ADD_FAILURE() << "no check of '" << text << "' after line " << after;
    return -1;
}

// Each report names GL_INVALID_OPERATION and, in the order given, the text of
// its check and the line of that check in source/<file>.
inline void expectReports(const std::vector<std::string>& reports, const std::string& file,
                          const std::vector<std::string>& texts) {
    ASSERT_EQ(reports.size(), texts.size());
    const std::vector<std::string> lines = sourceLines(file);
    int line = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const Report r = parse(reports[i]);
        line = checkLine(lines, texts[i], line);
        EXPECT_EQ(r.file, file) << i;
        EXPECT_EQ(r.text, texts[i]) << i;
        EXPECT_EQ(r.error, "GL_INVALID_OPERATION") << i;
        EXPECT_EQ(r.line, line) << texts[i];
    }
}

}  // namespace glerror

#endif
