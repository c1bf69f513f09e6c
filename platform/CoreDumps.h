// Keeps a crashing program from leaving its memory on disk: the console and the
// simulated kernel hold passwords in clear while they run.
#pragma once

namespace platform {

// Sets the core file size limit to 0 (soft and hard, so a child cannot raise it) and
// marks the process not dumpable. False when either could not be done.
bool DisableCoreDumps();

} // namespace platform
