// The picture a node kind is drawn with, by icon id (res/Icons.h): the tree's items and
// the kinds of the options page's item list show the same one.
#pragma once

#include <cstdint>

// The picture of its own of a kind whose node image stands for unlike things (the System
// Items folder's); 0 for the kinds drawn with their node image.
uint32_t OwnKindPicture(uint64_t kind);
// The kind's picture: its own, else its node image (GetNodeImageIndex); 0 for a kind
// without either.
uint32_t KindPicture(uint64_t kind);
