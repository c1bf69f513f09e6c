// One console's link inside the simulated kernel (private to simkernel/).
#pragma once

#include "infra/KQSocket.h"
#include "simkernel/LinkLimits.h"
#include "simkernel/SimKernel.h"

#include <memory>
#include <string>

struct SimKernel::Console {
    int id = 0;
    std::unique_ptr<CKQSocket> socket;
    std::string peer;
    bool loggedIn = false;
    std::string admin;
    int level = 0;
    int32_t session = 0;
    int32_t loginResult = 0;      // the last login reply's result
    bool closeNow = false;        // close at the next turn of the loop
    bool closeAfterFlush = false; // close once what is queued has gone out
    LinkGuard guard;
    bool held = false;            // not read this turn (a failed login's wait)
    bool queried = false;         // an event-log query was answered this turn
};
