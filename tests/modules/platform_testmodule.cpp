// A module for the module loader tests: exports the level-update entry point that other
// programs' libraries export.
extern "C" __attribute__((visibility("default"))) int dbg_UpdateAllDebugLevels()
{
    return 4088;
}
