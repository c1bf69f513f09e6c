// A shown list and a shown grid under a display: filling 100 and 10,000 rows, then 1,000
// single-row changes. The mirror takes each row as one step, so the cost per row at
// 10,000 rows stays near the cost per row at 100, and a change costs the same at any
// row count. Run under a display (make bench runs it in Xvfb).
#include "ui/CommonControls.h"
#include "ui/Grid.h"
#include "ui/wx/WxDialogHost.h"

#include "platform/HeapSetup.h"
#include "report/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kColumns = 4;
constexpr int kChanges = 1000;

const DialogTemplate kList{990, "List", 0, 0, {{10, CtrlKind::ListCtrl, "", CS_NONE, {}}}};
const DialogTemplate kGrid{991, "Grid", 0, 0, {{20, CtrlKind::Grid, "", CS_NONE, {}}}};

// One shown dialog per control, kept for the whole run.
struct Shown {
    explicit Shown(const DialogTemplate* t) : dialog(t)
    {
        SetDialogHost(&host);
        if (!dialog.Create())
            std::abort();
        window = host.WindowOf(dialog);
        window->SetSize(900, 700);
        window->Layout();
    }
    void Draw() { window->Update(); } // paints what the steps invalidated
    static WxDialogHost host;
    CDialog dialog;
    wxDialog* window = nullptr;
};
WxDialogHost Shown::host;

Shown& ListDialog()
{
    static Shown shown(&kList);
    static bool columns = [] {
        auto* list = shown.dialog.GetDlgItemAs<CListCtrl>(10);
        for (int c = 0; c < kColumns; ++c)
            list->InsertColumn(c, "Column " + std::to_string(c), 150);
        return true;
    }();
    (void)columns;
    return shown;
}

Shown& GridDialog()
{
    static Shown shown(&kGrid);
    static bool columns = [] {
        auto* grid = shown.dialog.GetDlgItemAs<CGXGridWnd>(20);
        grid->SetColCount(kColumns);
        for (int c = 1; c <= kColumns; ++c)
            grid->SetValueRange(0, c, "Column " + std::to_string(c));
        return true;
    }();
    (void)columns;
    return shown;
}

std::string Text(int row, int col)
{
    return "row " + std::to_string(row) + " col " + std::to_string(col);
}

// What the benchmarks do to each control: fill rows, empty it, change one cell.
struct ListOps {
    static Shown& Dialog() { return ListDialog(); }
    static CListCtrl* Control() { return Dialog().dialog.GetDlgItemAs<CListCtrl>(10); }
    static void Clear() { Control()->DeleteAllItems(); }
    static void Fill(int rows)
    {
        CListCtrl* list = Control();
        for (int r = 0; r < rows; ++r) {
            const int i = list->InsertItem(r, Text(r, 0));
            for (int c = 1; c < kColumns; ++c)
                list->SetItemText(i, c, Text(r, c));
        }
    }
    static void Change(int row, int col, const std::string& text) { Control()->SetItemText(row, col, text); }
};

struct GridOps {
    static Shown& Dialog() { return GridDialog(); }
    static CGXGridWnd* Control() { return Dialog().dialog.GetDlgItemAs<CGXGridWnd>(20); }
    static void Clear() { Control()->SetRowCount(0); }
    static void Fill(int rows)
    {
        CGXGridWnd* grid = Control();
        for (int r = 1; r <= rows; ++r) {
            grid->InsertRows(grid->GetRowCount() + 1);
            for (int c = 1; c <= kColumns; ++c)
                grid->SetValueRange(r, c, Text(r, c));
        }
    }
    static void Change(int row, int col, const std::string& text) { Control()->SetValueRange(row + 1, col + 1, text); }
};

// Filling the shown control with range(0) rows, from empty; the time per row is the
// reciprocal of items_per_second.
template <class Ops>
void BM_Fill(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Ops::Clear();
        Ops::Dialog().Draw();
        state.ResumeTiming();
        Ops::Fill(rows);
        Ops::Dialog().Draw();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// 1,000 single-cell changes spread over range(0) shown rows.
template <class Ops>
void BM_Change(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    Ops::Clear();
    Ops::Fill(rows);
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < kChanges; ++k)
            Ops::Change((k * 7919) % rows, k % kColumns, Text(k, round));
        Ops::Dialog().Draw();
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}

BENCHMARK_TEMPLATE(BM_Fill, ListOps)->Name("BM_ShownListFill")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Change, ListOps)->Name("BM_ShownListChange")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Fill, GridOps)->Name("BM_ShownGridFill")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Change, GridOps)->Name("BM_ShownGridChange")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// clang-format off
const RatioRow kRows[] = {
    {"expand the largest folder: per row at 37.5k children vs 12.5k",
     "BM_ExpandLargeFolder/300000", "BM_ExpandLargeFolder/100000", "children", 1.3},
    {"expand the largest folder, 37.5k children, seconds",
     "BM_ExpandLargeFolder/300000", nullptr, "seconds", 0.3},
    {"expand the largest folder, 37.5k children, vs a plain tree of one row height",
     "BM_ExpandLargeFolder/300000", "BM_PlainTreeExpand/37500", nullptr, 3},
    {"console under 200 node status pushes a second, % of a core",
     "BM_ConsoleUnderLiveStatus", nullptr, "cpu_percent", 2},
};
// clang-format on

} // namespace

int main(int argc, char** argv)
{
    // The views measured here run in the console, under its heap settings.
    platform::SetUpHeap();
    int wxArgc = 1;
    char name[] = "corvane_gui_bench";
    char* wxArgv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit())
        return 1; // no display
    return RunBenchmarksWithRatios(argc, argv, kRows);
}
