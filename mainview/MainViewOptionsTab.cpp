/*
 * Runs the options page on a working copy. OnInitDialog loads the options from the store and
 * copies the switches and the animation value into members, while item styles are edited one kind
 * at a time. SelectKind first puts the controls' contents into m_edited, then shows the next kind
 * from there or, without an edit, from the options. User actions arrive through OnCmdMsg, which
 * marks the page modified where they alter a setting. OnOK carries the members and the edited
 * styles into the options and saves them.
 */
#include "mainview/MainViewOptionsTab.h"

#include "ui/DataExchange.h"
#include "ui/ImageList.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// The controls that follow "Use Default Attributes": enabled only while it is clear.
constexpr int32_t kAttributeControls[] = {
    MainViewOptionsTabIds::IDC_FONT_STYLE,  MainViewOptionsTabIds::IDC_COLOUR,
    MainViewOptionsTabIds::IDC_COLOUR_SAMPLE, MainViewOptionsTabIds::IDC_INVERSE,
    MainViewOptionsTabIds::IDC_BOLD,        MainViewOptionsTabIds::IDC_SOUND_LABEL,
    MainViewOptionsTabIds::IDC_SOUND,       MainViewOptionsTabIds::IDC_BROWSE_SOUND,
    MainViewOptionsTabIds::IDC_PLAY_SOUND,
};

// The first tab's boxes, each an option's switch.
struct OptionBox {
    int32_t id;
    // A pointer to member, so that one table row serves both to read the switch in OnInitDialog
    // and to write it back in OnOK.
    bool CMainViewOptions::*option;
};
constexpr OptionBox kBoxes[] = {
    {MainViewOptionsTabIds::IDC_COLUMN_HEADERS, &CMainViewOptions::columnHeaders},
    {MainViewOptionsTabIds::IDC_HILIGHT_ROW, &CMainViewOptions::highlightSubItems},
    {MainViewOptionsTabIds::IDC_LINES_COLUMNS, &CMainViewOptions::linesBetweenColumns},
    {MainViewOptionsTabIds::IDC_LINES_ITEMS, &CMainViewOptions::linesBetweenItems},
    {MainViewOptionsTabIds::IDC_WORD_WRAP, &CMainViewOptions::wordWrap},
    {MainViewOptionsTabIds::IDC_LARGE_IMAGES, &CMainViewOptions::largeImages},
    {MainViewOptionsTabIds::IDC_ANIMATE, &CMainViewOptions::animate},
};
// Row i of the table goes with m_boxes[i], so a box added to one without the other stops the build
// here.
static_assert(std::size(kBoxes) == CMainViewOptionsTab::kOptionBoxes);

// A box that cannot be found counts as clear, so callers need no null test.
bool Checked(const CDialog& dialog, int32_t id)
{
    auto* box = dialog.GetDlgItemAs<CButton>(id);
    return box && box->GetCheck() == BST_CHECKED;
}

} // namespace

// Options and store are held by reference and must outlive the page; the desktop's callbacks are
// moved in and belong to it.
CMainViewOptionsTab::CMainViewOptionsTab(CMainViewOptions& options, CWorkspaceValues& store, Desktop desktop)
    : CPropertyPage(IDD), m_options(options), m_store(store), m_desktop(std::move(desktop))
{
}

BOOL CMainViewOptionsTab::OnInitDialog()
{
    m_options.Load(m_store);
    // The members are loaded before the base class call, since DoDataExchange, when run from
    // there, copies them into the controls.
    for (size_t i = 0; i < kOptionBoxes; ++i)
        m_boxes[i] = m_options.*kBoxes[i].option;
    m_maxAnimate = m_options.maxAnimate;
    CPropertyPage::OnInitDialog();

    // The slider reaches as far as a screen's height of icons, or the setting when larger.
    const int32_t icon = m_options.largeImages ? kLargeIconHeight : kSmallIconHeight;
    // With the default screen height of 768, small icons give 768 / 16 = 48 and large ones 768 /
    // 32 = 24. A stored value of 60 would raise the end to 60, so that SetPos stays within the
    // range.
    const int32_t top = std::max(m_maxAnimate, m_desktop.screenHeight / icon);
    if (auto* slider = GetDlgItemAs<CSliderCtrl>(IDC_ANIMATE_SPEED)) {
        slider->SetRange(1, top);
        // Aims at about ten tick intervals: a top of 48 gives one every 5 steps, a top of 24 one
        // every 2.
        slider->SetTicFreq(int32_t(std::lround(top / 10.0)));
        slider->SetPos(m_maxAnimate);
    }
    EnableAnimation();

    if (auto* sound = GetDlgItemAs<CEdit>(IDC_SOUND))
        sound->LimitText(MVItemStyleTag::kMaxSound);
    FillKinds();
    // Before a first selection m_current is -1, so the storing step in SelectKind finds no kind
    // and keeps nothing.
    SelectKind(0);

    if (auto* play = GetDlgItemAs<CButton>(IDC_PLAY_SOUND))
        play->SetIcon(kPlayIcon);
    if (auto* tabs = GetDlgItemAs<CTabCtrl>(IDC_TABS)) {
        for (int32_t label : {IDC_TREE_STYLES_TEXT, IDC_ITEM_ATTRIBUTES_TEXT})
            if (CWnd* text = GetDlgItem(label))
                tabs->InsertItem(tabs->GetItemCount(), text->GetWindowText());
        tabs->SetCurSel(0);
    }
    ShowTab(0);
    return TRUE;
}

void CMainViewOptionsTab::DoDataExchange(CDataExchange* pDX)
{
    // The direction held in pDX decides whether the members fill the controls or take their state;
    // OnOK relies on the latter having happened.
    for (size_t i = 0; i < kOptionBoxes; ++i)
        DDX_Check(pDX, kBoxes[i].id, m_boxes[i]);
    DDX_Slider(pDX, IDC_ANIMATE_SPEED, m_maxAnimate);
}

void CMainViewOptionsTab::FillKinds()
{
    auto* combo = GetDlgItemAs<CComboBox>(IDC_ITEM);
    if (!combo)
        return;
    // A kind listed with its folder stands indented below it, with its tree picture.
    const std::vector<StyleListEntry> kinds = BuildStyleList();
    CImageList pictures;
    pictures.Create(kSmallIconHeight, kSmallIconHeight);
    std::map<uint32_t, int32_t> imageOf;
    // The count taken before Add is the index the picture is about to get. A picture seen again
    // fails try_emplace and shares the first index: pictures 7, 7, 9 give 0, 0, 1.
    for (const StyleListEntry& entry : kinds)
        if (entry.picture && imageOf.try_emplace(entry.picture, pictures.GetImageCount()).second)
            pictures.Add(entry.picture);
    combo->SetImageList(&pictures);
    for (const StyleListEntry& entry : kinds) {
        const int32_t index = combo->AddString(std::string(size_t(entry.indent) * 4, ' ') + entry.text);
        // The kind is kept as the entry's item data, where GetKindAt finds it again by index.
        combo->SetItemData(index, entry.kind);
        if (entry.picture)
            combo->SetItemImage(index, imageOf[entry.picture]);
    }
}

uint64_t CMainViewOptionsTab::GetKindAt(int32_t index) const
{
    auto* combo = GetDlgItemAs<CComboBox>(IDC_ITEM);
    return combo && index >= 0 && index < combo->GetCount() ? combo->GetItemData(index) : 0;
}

void CMainViewOptionsTab::SelectKind(int32_t index)
{
    // Must come first: the controls still show the old entry, and StoreCurrent files them under
    // m_current, which changes below.
    StoreCurrent();
    auto* combo = GetDlgItemAs<CComboBox>(IDC_ITEM);
    if (!combo || index < 0 || index >= combo->GetCount())
        return;
    if (combo->GetCurSel() != index)
        combo->SetCurSel(index);
    m_current = index;
    const uint64_t kind = GetKindAt(index);
    auto edited = m_edited.find(kind);
    // An edit not yet confirmed by OK wins over the options' style, so going back to a kind shows
    // what was entered.
    ShowStyle(edited != m_edited.end() ? edited->second : m_options.styles[kind]);
}

void CMainViewOptionsTab::ShowStyle(const MVItemStyleTag& style)
{
    // Setting the sound text can raise EN_CHANGE, which OnCmdMsg would otherwise take for a user's
    // edit of the style.
    m_showing = true;
    if (CWnd* sound = GetDlgItem(IDC_SOUND))
        sound->SetWindowText(style.soundFile);
    const std::pair<int32_t, bool> boxes[] = {
        {IDC_USE_DEFAULT, style.useDefault}, {IDC_BOLD, style.bold}, {IDC_INVERSE, style.inverseBackground}};
    for (const auto& [id, on] : boxes)
        if (auto* box = GetDlgItemAs<CButton>(id))
            box->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    m_colour = style.colour;
    if (auto* sample = GetDlgItemAs<CStatic>(IDC_COLOUR_SAMPLE))
        sample->SetSampleColour(m_colour);
    m_styleModified = false;
    m_showing = false;
    // Comes last because it reads the check box and the sound text just set.
    EnableAttributes();
}

void CMainViewOptionsTab::StoreCurrent()
{
    const uint64_t kind = GetKindAt(m_current);
    // A style merely looked at gets no entry in m_edited, so OK does not write it.
    if (!kind || !m_styleModified)
        return;
    // The first edit of a kind starts from a copy of its style in the options, so a field without
    // a control here keeps its value; a later edit overwrites the entry already there.
    auto [at, added] = m_edited.try_emplace(kind, m_options.styles[kind]);
    MVItemStyleTag& style = at->second;
    style.soundFile = GetDlgItem(IDC_SOUND) ? GetDlgItem(IDC_SOUND)->GetWindowText() : std::string();
    // In Win32 an edit control's limit holds back typing, not text set by the program, and
    // BrowseSound sets a path that way.
    if (style.soundFile.size() > MVItemStyleTag::kMaxSound)
        style.soundFile.resize(MVItemStyleTag::kMaxSound);
    style.useDefault = Checked(*this, IDC_USE_DEFAULT);
    style.bold = Checked(*this, IDC_BOLD);
    style.inverseBackground = Checked(*this, IDC_INVERSE);
    style.colour = m_colour;
    m_styleModified = false;
}

void CMainViewOptionsTab::EnableAttributes()
{
    const bool own = !Checked(*this, IDC_USE_DEFAULT);
    for (int32_t id : kAttributeControls)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(own);
    const bool sound = GetDlgItem(IDC_SOUND) && !GetDlgItem(IDC_SOUND)->GetWindowText().empty();
    // The loop above has already enabled this button with the others; it is narrowed here to the
    // case where there is a sound to play.
    if (CWnd* play = GetDlgItem(IDC_PLAY_SOUND))
        play->EnableWindow(own && sound);
}

void CMainViewOptionsTab::EnableAnimation()
{
    // The box itself is asked, not m_boxes, because a click does not refresh the members.
    for (int32_t id : {IDC_FAST, IDC_ANIMATE_SPEED, IDC_SLOW})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(Checked(*this, IDC_ANIMATE));
}

void CMainViewOptionsTab::StyleChanged()
{
    m_styleModified = true;
    SetModified(TRUE);
}

void CMainViewOptionsTab::ShowTab(int32_t tab)
{
    // Anything but 1 falls back to the first tab, including a negative index for no selection.
    m_tab = tab == 1 ? 1 : 0;
    // The controls before the tab control are the first tab's, those after it the second's.
    bool second = false;
    for (const auto& state : Controls()) {
        if (state->id == IDC_TABS) {
            second = true;
            continue;
        }
        // These two only lend their texts to the tab captions in OnInitDialog, so their visibility
        // is left alone.
        if (state->id == IDC_TREE_STYLES_TEXT || state->id == IDC_ITEM_ATTRIBUTES_TEXT)
            continue;
        // On tab 1 a control before the tab control gives false == true and is hidden; one after
        // it gives true == true and is shown.
        if (CWnd* control = state->Handler())
            control->ShowWindow(second == (m_tab == 1) ? SW_SHOW : SW_HIDE);
    }
    SetHelpID(m_tab == 0 ? kTreeStylesHelpId : kItemAttributesHelpId);
}

void CMainViewOptionsTab::ChooseColour()
{
    uint32_t colour = m_colour;
    // The callback works on a copy, so a cancelled dialog or an unchanged colour leaves the style
    // unmodified.
    if (!m_desktop.chooseColour || !m_desktop.chooseColour(colour) || colour == m_colour)
        return;
    // Keeps the low 24 bits: 0x02FF8000 becomes 0xFF8000.
    m_colour = colour & 0xFFFFFF;
    if (auto* sample = GetDlgItemAs<CStatic>(IDC_COLOUR_SAMPLE))
        sample->SetSampleColour(m_colour);
    StyleChanged();
}

void CMainViewOptionsTab::BrowseSound()
{
    CWnd* sound = GetDlgItem(IDC_SOUND);
    if (!sound || !m_desktop.chooseWaveFile)
        return;
    std::string path = sound->GetWindowText();
    const std::string before = path;
    if (m_desktop.chooseWaveFile(path) && path != before)
        sound->SetWindowText(path); // its change marks the style changed
}

BOOL CMainViewOptionsTab::OnCmdMsg(int32_t id, int32_t code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_USE_DEFAULT:
            StyleChanged();
            EnableAttributes();
            return TRUE;
        case IDC_BOLD:
        case IDC_INVERSE: StyleChanged(); return TRUE;
        case IDC_COLOUR: ChooseColour(); return TRUE;
        case IDC_BROWSE_SOUND: BrowseSound(); return TRUE;
        case IDC_CLEAR_SOUND:
            if (CWnd* sound = GetDlgItem(IDC_SOUND); sound && !sound->GetWindowText().empty())
                sound->SetWindowText(std::string());
            return TRUE;
        case IDC_PLAY_SOUND:
            if (CWnd* sound = GetDlgItem(IDC_SOUND); sound && m_desktop.playSound && !sound->GetWindowText().empty())
                m_desktop.playSound(sound->GetWindowText());
            return TRUE;
        default:
            // The first tab's boxes share one answer; their state is not read here but by the data
            // exchange.
            if (std::any_of(std::begin(kBoxes), std::end(kBoxes), [id](const OptionBox& b) { return b.id == id; })) {
                if (id == IDC_ANIMATE)
                    EnableAnimation();
                SetModified(TRUE);
                return TRUE;
            }
        }
    }
    if (id == IDC_SOUND && code == EN_CHANGE) {
        // A sound typed, browsed or cleared is kept like any other change of the style.
        if (!m_showing)
            StyleChanged();
        // Runs even while the page fills the controls, since the Play button depends on whether
        // the text is empty.
        EnableAttributes();
        return TRUE;
    }
    if (id == IDC_ANIMATE_SPEED && code == NM_SLIDER_CHANGED) {
        SetModified(TRUE);
        return TRUE;
    }
    if (id == IDC_ITEM && code == CBN_SELCHANGE) {
        if (auto* combo = GetDlgItemAs<CComboBox>(IDC_ITEM))
            SelectKind(combo->GetCurSel());
        return TRUE;
    }
    if (id == IDC_TABS && code == TCN_SELCHANGE) {
        if (auto* tabs = GetDlgItemAs<CTabCtrl>(IDC_TABS))
            ShowTab(tabs->GetCurSel());
        return TRUE;
    }
    return CPropertyPage::OnCmdMsg(id, code);
}

void CMainViewOptionsTab::OnOK()
{
    // Brings in the kind still on screen, whose edits otherwise reach m_edited only when the
    // selection moves.
    StoreCurrent();
    for (const auto& [kind, style] : m_edited)
        m_options.styles[kind] = style;
    // From here on SelectKind shows these kinds from the options, which now hold the edits.
    m_edited.clear();
    for (size_t i = 0; i < kOptionBoxes; ++i)
        m_options.*kBoxes[i].option = m_boxes[i] != 0;
    m_options.maxAnimate = m_maxAnimate;
    m_options.Save(m_store);
}
