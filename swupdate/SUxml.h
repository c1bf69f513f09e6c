// SUxml: the reader of a software update package's description (root element "OVXSU"):
// its versions, application, target node code, install file and parameters as texts,
// empty when absent. The install target codes and the kernel node types they stand for.
#pragma once

#include "swupdate/XMLParser.h"

#include <cstdint>
#include <map>
#include <string>

class SUxml : public CXMLParser {
public:
    explicit SUxml(std::string path) : CXMLParser(std::move(path)) {}

    bool Parse(const pugi::xml_node& root) override;

    const std::string& GetVersionRPX() const { return m_rpx; }
    const std::string& GetVersionApp() const { return m_app; }
    const std::string& GetVersionBuild() const { return m_build; }
    const std::string& GetAppName() const { return m_name; }
    const std::string& GetAppDesc() const { return m_desc; }
    const std::string& GetAppNode() const { return m_node; }
    const std::string& GetInstallFile() const { return m_file; }
    const std::string& GetInstallDefault() const { return m_default; }
    // The children of "OVXSU/Install/Parameters" by name; kept, used nowhere.
    const std::map<std::string, std::string>& GetParameters() const { return m_parameters; }

private:
    std::string m_rpx, m_app, m_build, m_name, m_desc, m_node, m_file, m_default;
    std::map<std::string, std::string> m_parameters;
};

// The kernel node type (NodeTypeMask) of an install target code, compared without case;
// 0 (no node) for a code the table lacks.
uint64_t NodeTypeMaskFromCode(const std::string& code);
// The code of a stored version's node type; "Corsa" for a type the table lacks.
std::string NodeTypeCodeFromMask(uint32_t low, uint32_t high);

// A version number of the package as the kernel stores it: the leading digits of the
// text (0 when it starts with none).
int32_t PackageNumber(const std::string& text);
