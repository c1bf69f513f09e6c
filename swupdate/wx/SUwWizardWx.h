// Makes the software update wizard the program's (the command that runs it turns on), with
// the desktop's file and folder dialogs for its Browse buttons; false takes it away again.
#pragma once

class wxWindow;

void InstallSoftwareUpdateWizard(bool install, wxWindow* (*parent)() = nullptr);
