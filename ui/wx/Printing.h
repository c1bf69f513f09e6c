// Printing and print preview of a view's printout: the preview in a frame of its own, or
// the printer dialog then the pages. A failure says so in a box.
#pragma once

#include <functional>
#include <string>

class wxPrintout;
class wxWindow;

struct PrintFailures {
    std::string preview; // the preview could not be made
    std::string print;   // the pages could not be printed
};

// make: a new printout of the view (the preview takes two).
void RunPrintout(wxWindow* parent, const std::function<wxPrintout*()>& make, bool preview,
                 const PrintFailures& failures);
