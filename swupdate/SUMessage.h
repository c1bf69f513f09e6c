// What the software update's headless parts hand back when they refuse or fail: the
// string id of the message and its text as the wizard shows it, with the icon it takes.
#pragma once

#include <cstdint>
#include <string>

struct SUMessage {
    uint32_t id = 0;        // the message's string id; 0 while there is none
    std::string text;       // the whole text, placeholders filled
    bool errorIcon = false; // shown with the error icon rather than a plain OK box
};
