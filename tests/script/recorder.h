// A callback that writes every call it receives, with its arguments, into a
// shared log, so a test can compare the whole sequence of calls at once.
#ifndef NORVANE_TESTS_SCRIPT_RECORDER_H
#define NORVANE_TESTS_SCRIPT_RECORDER_H

#include <cstdio>   // snprintf: short, stable number formatting
#include <string>   // std::string: log lines
#include <utility>  // std::move of the name
#include <vector>   // std::vector: the log

#include "norvane/scr_callback.h"  // Callback, the interface recorded

class Recorder : public norvane::script::Callback {
public:
    Recorder(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}

    void begin() override { mLog.push_back(mName + " begin"); }
    void trigger(float t, const std::string& name, const std::string& value) override {
        mLog.push_back(mName + " trigger " + num(t) + " " + name + " " + value);
    }
    void spline(float t, const std::string& name, float value) override {
        mLog.push_back(mName + " spline " + num(t) + " " + name + " " + num(value));
    }
    void update(float t, float dt, float progress) override {
        mLog.push_back(mName + " update " + num(t) + " " + num(dt) + " " + num(progress));
    }

    // Five significant digits: float noise disappears, real differences do not.
    static std::string num(float v) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.5g", v);
        return text;
    }

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

#endif
