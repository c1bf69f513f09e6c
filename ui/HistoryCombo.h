// A combo box in free-text mode that remembers earlier texts (server names, dial
// strings) in the user's profile.
#pragma once

#include "ui/KQIPCombo.h"

class CHistoryCombo : public CKQIPCombo {
public:
    BOOL Init(int32_t id, CWnd* parent, const char* section) { return CKQIPCombo::Init(id, parent, TRUE, section); }
};
