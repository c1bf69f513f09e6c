// The workspace's store of settings that views, pages and dialogs keep with it: texts
// under keys whose parts are separated by backslashes ("Main View Options\Animate"),
// integers stored as their decimal text. The workspace manager holds it; the main view
// reads and writes its options through this interface.
#pragma once

#include <cstdint>
#include <string>

class CWorkspaceValues {
public:
    virtual ~CWorkspaceValues() = default;
    // True when the key is present (the value is then its text read as a number);
    // otherwise the value is the default.
    virtual bool ReadInt(const std::string& key, int32_t& value, int32_t defaultValue) const = 0;
    virtual bool ReadString(const std::string& key, std::string& value, const std::string& defaultValue) const = 0;
    virtual void WriteInt(const std::string& key, int32_t value) = 0;
    virtual void WriteString(const std::string& key, const std::string& value) = 0;
};

// The store kept in the user's profile as the workspace keeps it in the registry: the
// key "A\B\C" is the text value C of the profile key "<section>\A\B".
class CProfileWorkspaceValues : public CWorkspaceValues {
public:
    explicit CProfileWorkspaceValues(std::string section = "Workspace\\Customize Properties");

    bool ReadInt(const std::string& key, int32_t& value, int32_t defaultValue) const override;
    bool ReadString(const std::string& key, std::string& value, const std::string& defaultValue) const override;
    void WriteInt(const std::string& key, int32_t value) override;
    void WriteString(const std::string& key, const std::string& value) override;

private:
    void Split(const std::string& key, std::string& section, std::string& entry) const;
    std::string m_section;
};
