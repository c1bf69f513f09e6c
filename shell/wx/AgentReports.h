// The test agent's reports of what a person sees (the report codes of
// shell/agent/AgentRequests.h): top-level windows, the controls of one, the menu bar after
// its update pass, the menus open now with their items' screen rectangles, a grid's cells,
// and the program's own state (asserts seen). Windows are named by ids of the agent's
// own; an id names its window only while that window lives.
//
// Native GTK windows (the file chooser, a toolkit's assert box) show in the window list
// with their title and class; menus are read from their GTK widgets because only those
// know where an item is on the screen.
#pragma once

#include <string>

class wxFrame;
class wxWindow;

namespace agentwx {

// A report line: fields "name=value" separated by TAB, values escaped.
class ReportLine {
public:
    ReportLine& Add(const char* name, const std::string& value);
    ReportLine& Add(const char* name, long long value) { return Add(name, std::to_string(value)); }
    ReportLine& Add(const char* name, int value) { return Add(name, std::to_string(value)); }
    ReportLine& Add(const char* name, bool value) { return Add(name, std::string(value ? "1" : "0")); }
    ReportLine& AddRect(const char* name, int x, int y, int w, int h);
    // Ends the line onto out.
    void EndInto(std::string& out);

private:
    std::string m_text;
};

std::string WindowId(const wxWindow* window);
// The live window an id names; null when it is gone (or never was).
wxWindow* FindWindowOfId(const std::string& id);

std::string ReportWindows();
bool ReportControls(const std::string& id, std::string& out);
// frame: the frame whose bar is read when the argument names none.
bool ReportMenuBar(const std::string& id, wxFrame* frame, std::string& out);
std::string ReportOpenMenus();
bool ReportGrid(const std::string& argument, std::string& out);
std::string ReportProgram();

// An assert the program met (the application's handler calls it); counted and kept for
// the program report.
void NoteAssert(const std::string& text);

} // namespace agentwx
