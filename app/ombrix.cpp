// `ombrix`: the command-line twin of the window, on the system's platform.
#include "app/system_services.h"
#include "cli/program.h"
#include "platform/process_figures.h"
#include "platform/sockets/socket_page_server.h"

#include <iostream>

#ifdef _WIN32
#include <io.h>
#define OMBRIX_ISATTY _isatty
#else
#include <unistd.h>
#define OMBRIX_ISATTY isatty
#endif

int main(int argc, char** argv) {
    using namespace ombrix;
    // Declared before env, which is handed pointers into it, so the journal and the neighbour
    // probe are still there while runProgram works.
    app::SystemServices system(
        [](const std::string& problem) { std::cerr << "ombrix: warning: " << problem << "; the change goes on\n"; });
    // Descriptor 2 is standard error, so redirecting standard output alone leaves this flag true.
    cli::Environment env{system.endpoints, *system.adapters, system.pause,          *system.urlOpener,
                         std::cout,        std::cerr,        OMBRIX_ISATTY(2) != 0, &system.journal};
    env.neighbours = system.neighbours.get();
    // env holds only its address, so it must live until runProgram returns.
    platform::SocketPageServerMaker pages;
    env.pages = &pages;
    env.processFigures = &platform::readProcessFigures;
    return cli::runProgram(argc, argv, env);
}
