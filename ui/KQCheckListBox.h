// CKQCheckListBox: a check list box in which ticking one of several selected entries
// ticks them all alike, so that a group of entries is set with one click; the parent
// still hears every change (CLBN_CHKCHANGE). CKQSeverityListCtrl is such a box holding
// the four severities of the event log, each with its bit as item data.
#pragma once

#include "ui/ListControls.h"

#include <cstdint>
#include <string>
#include <vector>

class CKQCheckListBox : public CCheckListBox {
public:
    // LBN_SELCHANGE remembers a selection of several entries; CLBN_CHKCHANGE goes on to
    // the parent first, then gives the clicked entry's check to the remembered entries
    // when the click was on one of them (they stay selected).
    BOOL OnChildNotify(int32_t code) override;

    const std::vector<int32_t>& SavedSelection() const { return m_saved; }

private:
    bool SelectsSeveral() const;

    std::vector<int32_t> m_saved;
    bool m_forwarding = false;
};

class CKQSeverityListCtrl : public CKQCheckListBox {
public:
    CKQSeverityListCtrl();

    // Empties the box and adds the four severities (the box's sort style decides the
    // order), each with its bit as item data.
    void Fill();
    // Ticks the entries whose bit is in the mask; it never clears a tick.
    void SetCheckedMask(uint32_t mask);
    // The bits of the ticked entries.
    uint32_t GetCheckedMask() const;
};

// The severities, in their fixed order: 1 "Information", 2 "Warning", 4 "Severe",
// 8 "Alarm"; the names come from the string table once per process.
int GetSeverityCount();
// The bit of row index 0 to 3; 0 for other indexes.
uint32_t GetSeverityBit(int index);
// The name of the row whose bit equals the low byte of bit; empty when none.
std::string GetSeverityName(uint32_t bit);
