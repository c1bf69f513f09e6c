// CMainViewOptionsTab: the "Main View" page of the Options sheet. Its first tab sets the
// tree's styles (column headers, whole-row highlighting, grid lines, word wrap, large
// images, animation and its speed); its second the item style of every node kind (use
// the built-in style, or a colour, bold, inverse background and a sound). Edits of the
// styles are kept per kind until OK, which writes everything into the options' store and
// has every main view apply it; Cancel leaves the options as they were.
#pragma once

#include "mainview/MainViewOptions.h"
#include "res/dialogs/MainViewOptionsTabIds.h"
#include "ui/PropertySheet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CMainViewOptionsTab : public CPropertyPage, public MainViewOptionsTabIds {
public:
    static constexpr int32_t kSmallIconHeight = 16;
    static constexpr int32_t kLargeIconHeight = 32;

    // What the page asks of the desktop.
    struct Desktop {
        // The colour dialog on colour; true when the user chose one (then in colour).
        std::function<bool(uint32_t& colour)> chooseColour;
        // An open dialog for an existing wave file starting at path; true when chosen.
        std::function<bool(std::string& path)> chooseWaveFile;
        // Plays a wave file without waiting.
        std::function<void(const std::string& path)> playSound;
        int32_t screenHeight = 768;
    };

    // options: the program's, read from and written to store.
    CMainViewOptionsTab(CMainViewOptions& options, CWorkspaceValues& store, Desktop desktop);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void OnOK() override;

    // The tab shown: 0 the tree's styles, 1 the item attributes.
    void ShowTab(int32_t tab);
    int32_t GetShownTab() const { return m_tab; }
    // The kind of the combo's entry, 0 for none.
    uint64_t GetKindAt(int32_t index) const;
    // The kinds edited since the page opened (or the last OK).
    const std::map<uint64_t, MVItemStyleTag>& GetEditedStyles() const { return m_edited; }

    // The first tab's boxes (the options' switches, in dialog order) and the slider.
    static constexpr size_t kOptionBoxes = 7;
    int32_t m_boxes[kOptionBoxes] = {};
    int32_t m_maxAnimate = 0;

private:
    void FillKinds();
    void SelectKind(int32_t index);
    void StoreCurrent();
    void ShowStyle(const MVItemStyleTag& style);
    void EnableAttributes();
    void EnableAnimation();
    void StyleChanged();
    void ChooseColour();
    void BrowseSound();

    CMainViewOptions& m_options;
    CWorkspaceValues& m_store;
    Desktop m_desktop;
    std::map<uint64_t, MVItemStyleTag> m_edited;
    int32_t m_current = -1;
    uint32_t m_colour = 0;
    bool m_styleModified = false;
    bool m_showing = false; // the page itself is filling the attribute controls
    int32_t m_tab = 0;
};
