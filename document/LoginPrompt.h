// How the document asks the user to log in to a server without showing a dialog itself:
// it hands the request to the login prompter the program installed and takes the
// results, or nothing when the user cancelled. The login dialog installs itself as the
// prompter; tests may install a script.
#pragma once

#include "kernel/data/KernelData.h"

#include <optional>
#include <string>
#include <vector>

struct LoginRequest {
    // Asked again after a refusal (the password field takes the focus).
    bool retry = false;
    // The document's servers, whose addresses a new or changed server may not take.
    std::vector<CKernelData*> servers;
    // The server logged in to again, or null for a new one.
    CKernelData* server = nullptr;
    // For a new server, the address proposed; empty for none.
    std::string proposedAddress;
};

class LoginPrompter {
public:
    virtual ~LoginPrompter() = default;
    virtual std::optional<KernelLoginResults> Ask(const LoginRequest& request) = 0;
};

// The prompter in use; null while none is installed, and then every request is
// answered as cancelled.
LoginPrompter* GetLoginPrompter();
void SetLoginPrompter(LoginPrompter* prompter);

std::optional<KernelLoginResults> AskLogin(const LoginRequest& request);
