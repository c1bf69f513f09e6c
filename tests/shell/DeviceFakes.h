// Stand-ins for what the window layer and the system give the device and web commands:
// a program starter that records, a clipboard and a timer the test fires itself.
#pragma once

#include "shell/tools/DeviceTools.h"
#include "shell/web/HandOver.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace corvane::test {

class RecordingStarter : public tools::ProgramStarter {
public:
    int Start(const std::vector<std::string>& argv) override
    {
        started.push_back(argv);
        return result;
    }
    std::vector<std::vector<std::string>> started;
    int result = 0;
};

class FakeClipboard : public web::Clipboard {
public:
    bool SetSecretText(const std::string& text, std::string& error) override
    {
        if (fail) {
            error = "Cannot open the Clipboard";
            return false;
        }
        content = text;
        return true;
    }
    bool Holds(const std::string& text) override { return content == text; }
    void Clear() override
    {
        content.clear();
        ++clears;
    }
    std::string content;
    bool fail = false;
    int clears = 0;
};

class FakeTimer : public web::Timer {
public:
    void After(std::chrono::milliseconds delay, std::function<void()> task) override
    {
        delays.push_back(delay);
        tasks.push_back(std::move(task));
    }
    void FireAll()
    {
        auto run = std::move(tasks);
        tasks.clear();
        for (auto& t : run)
            t();
    }
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::function<void()>> tasks;
};

} // namespace corvane::test
