// The tab titles of the property pages by class name, as their dialogs name them: a page
// that is not built yet still shows its own title, in its tab and in the menus that list
// the pages of a selection.
#pragma once

#include <string>

// Empty for a class the console does not know.
std::string PageTitleOfClass(const char* className);
