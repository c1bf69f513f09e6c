// CStaticLink: a static text shown as a link (link colour, underlined, hand cursor) that
// tells its dialog when it is clicked (STN_CLICKED); the owner opens what it stands for.
#pragma once

#include "ui/Controls.h"

class CStaticLink : public CStatic {
public:
    // Takes over the dialog's static and makes it report clicks; a text static also
    // takes the link's look (a picture keeps its own, and still reports clicks).
    BOOL SubclassDlgItem(int32_t id, CWnd* parent);

    uint32_t m_linkColor = 0xFF0000; // blue, as the colour value the original stored
};
