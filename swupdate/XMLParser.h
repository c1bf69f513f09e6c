// CXMLParser: loads one XML file and hands its document to a derived reader, which pulls
// its values out by slash paths ("OVXSU/Version/RPX") from the document node.
//
// The reader is pugixml. A DOCTYPE is skipped unread, so no DTD is applied and no entity
// of one (internal or external) is ever expanded; only the five predefined entities and
// character references are. Texts come back as the console's 8-bit texts (Windows-1252):
// a file is read as its byte-order mark says (UTF-8, UTF-16, UTF-32), else as the
// encoding its declaration names (UTF-8 when none; windows-1252, ISO-8859-1, latin1 and
// US-ASCII are read as Windows-1252). Any other encoding, bytes that are not valid in
// the encoding, or a text with a character Windows-1252 has no byte for make the load
// fail: nothing is read in place of what the file says.
//
// An element's text is the text of everything beneath it, joined, with the white space at
// both ends removed; white space inside a text is kept, white space alone between two
// elements is no text.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class CXMLParser {
public:
    explicit CXMLParser(std::string path);
    virtual ~CXMLParser();
    CXMLParser(const CXMLParser&) = delete;
    CXMLParser& operator=(const CXMLParser&) = delete;

    // Makes the document object; false when it cannot be made.
    bool Create();
    // Loads the file and, when it is well-formed XML in a readable encoding, calls Parse
    // with the document node and returns its result; false otherwise (or before Create).
    bool Load();
    // Pulls the derived reader's values out of a loaded document.
    virtual bool Parse(const pugi::xml_node& root) = 0;

    // The text of the first element, in document order, that the path selects below
    // node; empty when none.
    std::string GetNodeText(const pugi::xml_node& node, const char* path);
    // For the first element the path selects, each child element's text under its name
    // (a later child of the same name replaces an earlier one); false when that element
    // is missing or has no child elements.
    bool ReadChildPairs(const pugi::xml_node& node, const char* path, std::map<std::string, std::string>& map);

    const std::string& GetPath() const { return m_path; }

    // A package description is a few hundred bytes; a larger file than this is refused.
    static constexpr size_t kMaxFileSize = 4u << 20;

private:
    std::string TextOf(const pugi::xml_node& element);

    std::string m_path;
    std::unique_ptr<pugi::xml_document> m_doc;
    bool m_unconvertible = false; // a text read had a character Windows-1252 lacks
};
