// One trace module of the workstation as the registry describes it: where its key lies,
// how a running copy is told to re-read its level, and its levels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CDbgModuleInfo {
public:
    void SetContainer(const std::string& name) { m_container = name; }
    const std::string& GetContainer() const { return m_container; }
    void SetModuleName(const std::string& name) { m_module = name; }
    const std::string& GetModuleName() const { return m_module; }
    void SetType(int32_t type) { m_type = type; }
    int32_t GetType() const { return m_type; }
    void SetKeyPath(const std::string& path) { m_keyPath = path; }
    const std::string& GetKeyPath() const { return m_keyPath; }
    void SetDisplayText(const std::string& text) { m_display = text; }
    const std::string& GetDisplayText() const { return m_display; }
    void SetLevel(int32_t level) { m_level = level; }
    int32_t GetLevel() const { return m_level; }
    // Columns 0..3 are MUTE, BASIC, DETAILED, EXTENSIVE; others are ignored (read as 0).
    void SetMonLevel(int32_t column, int32_t value);
    int32_t GetMonLevel(int32_t column) const;

    // The display prefix of a module type ("EXE: ", "DLL: "...; empty for unknown types).
    static const char* TypePrefix(int32_t type);

private:
    std::string m_container;
    std::string m_module;
    int32_t m_type = 0;
    std::string m_keyPath;
    std::string m_display;
    int32_t m_level = 0;
    std::array<int32_t, 4> m_mon{};
};
