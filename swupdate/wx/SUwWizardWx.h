// Makes the software update wizard the program's (the command that runs it turns on), with
// the program's file dialog and the desktop's folder dialog for its Browse buttons and the
// application's event queue for the copy's way back to the UI thread; false takes it away
// again.
#pragma once

#include "swupdate/SUwSheet.h"

class wxWindow;

void InstallSoftwareUpdateWizard(bool install, SUwSheet::FileChooser chooseFile = nullptr,
                                 wxWindow* (*parent)() = nullptr);
