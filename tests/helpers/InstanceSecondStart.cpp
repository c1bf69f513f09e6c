// A second start of the program: asks the instance manager whether it is first.
// Exit code 0: it was first; 1: another instance runs; 2: bad arguments.
#include "infra/KQInstanceManager.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    CKQInstanceManager manager;
    return manager.IsFirstInstance(argv[1], false) ? 0 : 1;
}
