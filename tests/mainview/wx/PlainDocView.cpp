/*
 * Gives PlainDocView the wxWidgets class information needed to create it dynamically.
 */
#include "PlainDocView.h"

wxIMPLEMENT_DYNAMIC_CLASS(PlainDocView, CWxAdminView);
