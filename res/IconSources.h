// The pictures of res/icons, built into the program: each SVG file's text under its file
// name without ".svg". The build makes the table (cmake/EmbedIcons.cmake) from every file
// of the folder, so a new picture needs no edit here.
#pragma once

#include <span>
#include <string_view>

struct EmbeddedSvg {
    std::string_view name;
    std::string_view text;
};

// Every picture, sorted by name.
std::span<const EmbeddedSvg> EmbeddedSvgs();
// The text of the picture of that name; empty when there is none.
std::string_view FindEmbeddedSvg(std::string_view name);
