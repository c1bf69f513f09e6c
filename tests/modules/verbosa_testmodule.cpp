// A library with the level-update entry point, for the level utility's library notice:
// each call adds a line to the file that $VERBOSA_TEST_MODULE_LOG names.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int dbg_UpdateAllDebugLevels()
{
    if (const char* path = std::getenv("VERBOSA_TEST_MODULE_LOG"))
        if (FILE* f = std::fopen(path, "a")) {
            std::fputs("dbg_UpdateAllDebugLevels\n", f);
            std::fclose(f);
        }
    return 0;
}
