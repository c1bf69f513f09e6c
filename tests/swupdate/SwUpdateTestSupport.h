// What the software update tests share: files of exact bytes in a test's own folder, and
// a server entry logged in to the simulated kernel.
#pragma once

#include "support/Wait.h"

#include "infra/UiExecutor.h"
#include "kernel/data/KernelData.h"
#include "simkernel/SimKernel.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace swupdatetest {

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A file of size bytes, each different from its neighbours, so a misplaced chunk shows.
inline std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder.
inline std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A copier's notice as received.
struct Notice {
    int percent;
    bool failed;
    bool operator==(const Notice&) const = default;
};

// The notices of a copy that went well: these percentages, none failed.
inline std::vector<Notice> Progress(const std::vector<int>& percents)
{
    std::vector<Notice> notices;
    for (int p : percents)
        notices.push_back({p, false});
    return notices;
}

// Logs the server entry in to the started kernel on 127.0.0.2 as admin and waits until its
// tables, the update records among them, have come.
inline bool LogIn(SimKernel& kernel, CKernelData& kd, ManualExecutor& ui)
{
    KernelLoginResults login;
    login.address = "127.0.0.2";
    login.port = kernel.Port();
    login.userName = "admin";
    login.password.SetPlainText("admin");
    kd.TakeLoginResults(login);
    return kd.Connect(&ui) && corvane::test::PumpUntil(ui, [&] {
               return kd.GetCache() && !kd.IsInitialLoadPending() && kd.GetTable(tables::AppUpgrade::kId);
           });
}

} // namespace swupdatetest
