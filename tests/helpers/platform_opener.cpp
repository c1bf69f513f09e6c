// Stands in for xdg-open in the tests: writes the arguments it got, each followed by a
// NUL byte, to the file $TARN_TEST_OPENER_OUT.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    const char* out = std::getenv("TARN_TEST_OPENER_OUT");
    if (!out)
        return 1;
    std::ofstream tmp(std::string(out) + ".part", std::ios::binary);
    for (int i = 1; i < argc; ++i)
        tmp << argv[i] << '\0';
    tmp.close();
    return std::rename((std::string(out) + ".part").c_str(), out) == 0 ? 0 : 1;
}
