// The workspace's store of settings that views, pages and dialogs keep with it: texts
// under keys whose parts are separated by backslashes ("Main View Options\Animate"),
// integers stored as their decimal text. The main view reads and writes its options
// through the interface; the workspace holds the values in memory (CWorkspaceValueMap)
// and writes them out with the workspace.
#pragma once

#include <cstdint>
#include <map>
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

class CWorkspaceValueMap : public CWorkspaceValues {
public:
    bool ReadInt(const std::string& key, int32_t& value, int32_t defaultValue) const override;
    bool ReadString(const std::string& key, std::string& value, const std::string& defaultValue) const override;
    void WriteInt(const std::string& key, int32_t value) override;
    void WriteString(const std::string& key, const std::string& value) override;
    const std::map<std::string, std::string>& GetValues() const { return m_values; }

    // The values in the user's profile as the workspace keeps them in the registry: the
    // key "A\B\C" is the text value C of the profile key "<section>\A\B". Saving writes
    // every value (false when one could not be written); loading adds what the section
    // holds, keeping values it does not hold.
    bool SaveToProfile(const std::string& section) const;
    void LoadFromProfile(const std::string& section);

private:
    std::map<std::string, std::string> m_values;
};
