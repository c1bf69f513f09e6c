// The demo's configuration document: one server at the given address and port, logged
// in as the given user with the password saved (scrambled) and connected as soon as the
// document opens. `corvane --write-demo-document PATH ADDRESS:PORT [admin|monitor]` writes
// it for `make demo` (and for the acceptance tests, as either administrator); the password
// is the demo server's setting of that user (SIMKERNEL_ADMIN_PASSWORD or
// SIMKERNEL_MONITOR_PASSWORD, the user's name when unset).
#pragma once

#include <cstdint>
#include <string>

struct DemoServer {
    std::string address;
    uint16_t port = 0;
    std::string user = "admin";
    std::string password;
};

// Reads "ADDRESS:PORT" (a port from 1 to 65535); false for anything else.
bool ParseDemoServer(const std::string& text, DemoServer& server);
// Writes the document (owner only); false with the reason in error.
bool WriteDemoDocument(const std::string& path, const DemoServer& server, std::string& error);
// The command line form: args after the option. Returns the program's exit code and
// prints what went wrong on stderr.
int WriteDemoDocumentCommand(int argc, char** argv);
