/*
 * Writes a document holding one ready-to-connect server entry, for the command line's demo option.
 * WriteDemoDocumentCommand checks the arguments and picks the password, ParseDemoServer splits the
 * address, and WriteDemoDocument builds the document in memory and saves it.
 */
#include "shell/app/DemoDocument.h"

#include "document/AdminDoc.h"
#include "infra/EncryptedString.h"
#include "kernel/data/KernelData.h"
#include "platform/Archive.h"
#include "platform/ArchiveFile.h"
#include "shell/KernelLoginDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

bool ParseDemoServer(const std::string& text, DemoServer& server)
{
    // The last colon separates the port, so "::1:7000" gives address "::1" and port 7000. The
    // server is changed only once the whole text has passed.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    const std::string port = text.substr(colon + 1);
    // Digits only, so strtoul's signs and spaces are refused; five digits at most keep the value
    // within 99999, and the range check below drops 65536 and up.
    if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
        return false;
    const unsigned long value = std::strtoul(port.c_str(), nullptr, 10);
    if (value == 0 || value > 65535)
        return false;
    server.address = text.substr(0, colon);
    server.port = static_cast<uint16_t>(value);
    return true;
}

bool WriteDemoDocument(const std::string& path, const DemoServer& server, std::string& error)
{
    CEncryptedString scrambled;
    scrambled.SetPlainTextWithin(server.password.c_str(), CKernelLoginDlg::kMaxScrambled);
    // An empty result from a password that is not empty means it did not fit; an empty password is
    // accepted.
    if (!server.password.empty() && scrambled.empty()) {
        error = "the password is too long";
        return false;
    }
    CAdminDoc doc;
    auto entry = std::make_unique<CKernelData>();
    ConnectionSettings settings;
    settings.address = server.address;
    settings.port = server.port;
    entry->SetConnectionSettings(settings);
    entry->SetUserName(server.user);
    entry->SetPassword(scrambled);
    entry->SetSavePassword(true);
    entry->SetAutoConnect(1);
    doc.AddServer(std::move(entry));
    std::vector<uint8_t> bytes;
    CArchive ar(bytes);
    // Serialized into memory first, so a failure here leaves the file at path untouched.
    if (!doc.Serialize(ar)) {
        error = ArchiveErrorText(ar.GetError());
        return false;
    }
    return platform::WriteDocumentFile(path, bytes, &error);
}

int WriteDemoDocumentCommand(int argc, char** argv)
{
    // argv[0] is the document's path here, not the program's name. Returns 2 for wrong arguments,
    // 1 when writing fails and 0 on success.
    DemoServer server;
    if (argc == 3)
        server.user = argv[2];
    // The demo server's two administrators, each with its password setting.
    const char* setting = server.user == "admin"     ? "SIMKERNEL_ADMIN_PASSWORD"
                          : server.user == "monitor" ? "SIMKERNEL_MONITOR_PASSWORD"
                                                     : nullptr;
    if (argc < 2 || argc > 3 || !ParseDemoServer(argv[1], server) || !setting) {
        std::fprintf(stderr, "usage: corvane --write-demo-document PATH ADDRESS:PORT [admin|monitor]\n");
        return 2;
    }
    const char* password = std::getenv(setting);
    // An unset or empty setting falls back to the user name as the password.
    server.password = password && *password ? password : server.user;
    std::string error;
    if (!WriteDemoDocument(argv[0], server, error)) {
        std::fprintf(stderr, "corvane: the demo document %s could not be written: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
