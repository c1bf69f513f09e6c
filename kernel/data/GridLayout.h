// A grid layout kept for the table views of one server, or in the document's own list:
// the document and the server entry own, copy and store it; the grid views give it its
// content and its archive form (views/grid). A layout of a form other than this
// program's cannot be read, and a document holding one is refused as a whole.
#pragma once

#include "platform/Archive.h"

#include <memory>

class CGridLayout : public CObject {
public:
    // A copy of the layout (its content, not its undo lists).
    virtual std::unique_ptr<CGridLayout> Clone() const = 0;

    // Reads one layout written with CArchive::WriteObject: any class of the archive's
    // list that is a layout; an object of another class is refused (WrongClass).
    // A null object gives an empty out and true.
    static bool Read(CArchive& ar, std::unique_ptr<CGridLayout>& out);
};
