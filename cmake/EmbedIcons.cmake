# Writes the table of res/IconSources.h: every SVG of DIR as a raw string under its file
# name, white space between lines folded. Run as a script (cmake -P) with DIR and OUT;
# the file is only replaced when its text changes, so an untouched picture set rebuilds
# nothing.
if(NOT DIR OR NOT OUT)
  message(FATAL_ERROR "EmbedIcons: DIR and OUT are needed")
endif()
file(GLOB svgs RELATIVE ${DIR} ${DIR}/*.svg)
# Sorted by name, as the look-up expects ("a" before "a-b", whatever the file names say).
set(names "")
foreach(svg IN LISTS svgs)
  string(REGEX REPLACE "\\.svg$" "" name "${svg}")
  if(NOT name MATCHES "^[a-z0-9-]+$")
    message(FATAL_ERROR "EmbedIcons: ${svg}: a picture's name is lower-case letters, digits and dashes")
  endif()
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(rows "")
foreach(name IN LISTS names)
  set(svg ${DIR}/${name}.svg)
  file(READ ${svg} text)
  string(REGEX REPLACE "[ \t\r]*\n[ \t\r]*" " " text "${text}")
  string(STRIP "${text}" text)
  string(FIND "${text}" ")svg\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "EmbedIcons: ${svg} holds the text that ends its string")
  endif()
  string(APPEND rows "    {\"${name}\", R\"svg(${text})svg\"},\n")
endforeach()
set(source "// Made by the build from res/icons (cmake/EmbedIcons.cmake); edit the pictures, not this.
#include \"res/IconSources.h\"

#include <algorithm>

namespace {

constexpr EmbeddedSvg kSvgs[] = {
${rows}};

} // namespace

std::span<const EmbeddedSvg> EmbeddedSvgs()
{
    return kSvgs;
}

std::string_view FindEmbeddedSvg(std::string_view name)
{
    const auto it = std::lower_bound(std::begin(kSvgs), std::end(kSvgs), name,
                                     [](const EmbeddedSvg& svg, std::string_view n) { return svg.name < n; });
    return it != std::end(kSvgs) && it->name == name ? it->text : std::string_view();
}
")
file(WRITE ${OUT}.new "${source}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
