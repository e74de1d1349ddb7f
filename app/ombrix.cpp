// `ombrix`: the command-line twin of the window, on the system's platform.
#include "cli/program.h"
#include "platform/sockets/socket_udp_endpoint.h"
#include "platform/system.h"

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
    platform::SocketUdpEndpoint endpoint;
    const auto adapters = platform::makeSystemAdapterListing();
    platform::SleepingPause pause;
    const auto opener = platform::makeSystemUrlOpener();
    cli::Environment env{endpoint, *adapters, pause, *opener, std::cout, std::cerr, OMBRIX_ISATTY(2) != 0};
    return cli::runProgram(argc, argv, env);
}
