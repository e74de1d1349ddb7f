// ombrix-manual --check|--write FILE: the manual's synopsis, each command's options and exit
// statuses written anew from the command line; --check fails (exit 1) when the file differs.
#include "tools/manual/manual_page.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "--check" && mode != "--write") {
        std::cerr << "usage: ombrix-manual --check|--write FILE\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "ombrix-manual: cannot read " << argv[2] << '\n';
        return 2;
    }
    const std::string manual{std::istreambuf_iterator<char>(in), {}};
    ombrix::session::AdapterChoice choice;
    const auto line = ombrix::cli::makeCommandLine(choice);
    std::string why;
    const auto made = ombrix::cli::withGeneratedParts(manual, *line, why);
    if (!made) {
        std::cerr << "ombrix-manual: " << argv[2] << ": " << why << '\n';
        return 1;
    }
    if (mode == "--check") {
        if (*made == manual) return 0;
        std::cerr << "ombrix-manual: " << argv[2] << " differs from what the commands declare; "
                  << "tools/manual writes it anew with --write\n";
        return 1;
    }
    std::ofstream(argv[2], std::ios::binary) << *made;
    return 0;
}
