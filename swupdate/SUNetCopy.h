// SUNetCopy: copies the install file into a network folder, through this computer's mount
// of its share (ShareMounts.h), in chunks of kChunk bytes.
#pragma once

#include "swupdate/SUCopy.h"

class SUNetCopy : public SUCopy {
public:
    using SUCopy::SUCopy;

    // Same size, modification time and mode: the copy is already there (or is the
    // source itself).
    static bool IsSameFile(const std::string& source, const std::string& destination);

protected:
    bool Copy() override;

private:
    bool Transfer(int in, int out, uint64_t size);
};
