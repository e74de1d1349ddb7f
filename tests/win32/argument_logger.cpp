// Stands in for a system program in the installer test: appends its command line to the file
// that OMBRIX_ARGUMENT_LOG names and succeeds.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main() {
    const char* log = std::getenv("OMBRIX_ARGUMENT_LOG");
    if (!log) return 0;
    if (std::FILE* file = std::fopen(log, "a")) {
        std::fprintf(file, "%s\n", GetCommandLineA());
        std::fclose(file);
    }
    return 0;
}
