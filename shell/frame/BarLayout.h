// The main frame's bar layout as the docking toolkit writes it ("layout2|name=...;caption=
// ...;state=...;dir=...|...|dock_size(d,l,r)=n|"), checked before the toolkit is given
// one read from a workspace. The toolkit asserts on a field it does not know, hides every
// bar before it reads the layout, and takes any number for a position, a size or a pane
// state; a layout that is damaged, comes from elsewhere or names none of the frame's bars
// is not given to it, and the bars stay as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The pane states the toolkit defines (bits 0-17, 21-24, 26-28, 30 and 31 of its pane
// flags), less those a saved bar never has and that would hurt: closing destroys the
// pane (bit 12), the pane is maximised over the others (16), it is being dragged (31).
inline constexpr uint32_t kBarStateFlags = 0xDDE3FFFFu & ~((1u << 12) | (1u << 16) | (1u << 31));

// True when every part of the layout is one the toolkit writes, with values in range, and
// at least one pane part names one of panes.
bool IsSoundBarLayout(std::string_view layout, std::span<const std::string> panes);
