// The console's command tables handed to the command registry: the document's server,
// web and view commands, the node commands, and the call and device commands. The
// program does it at start; a test that runs commands through the views does it too.
#pragma once

class CommandRegistry;

void RegisterConsoleCommands(CommandRegistry& registry);
// Into the console's registry.
void RegisterConsoleCommands();
