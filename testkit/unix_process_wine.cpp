// Windows under Wine: Wine's own way of starting a Unix program (the one its browser and menu
// helpers use) runs the isolated network's Linux tools from the Windows test program. A
// background process is started by a shell that writes its process number to a file.
#include "testkit/unix_process.h"

#include <windows.h>

#include <fstream>

namespace ombrix::testing::unix_process {
namespace {

using SpawnFunction = LONG(__cdecl*)(char* const argv[], int wait);

SpawnFunction spawnFunction() {
    static const auto function = reinterpret_cast<SpawnFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "__wine_unix_spawnvp")));
    return function;
}

// The word as one argument of a POSIX shell command line.
std::string quoted(const std::string& word) {
    std::string text(1, '\'');
    for (char c : word) {
        if (c == '\'') {
            text.append("'\\''");
        } else {
            text.push_back(c);
        }
    }
    text.push_back('\'');
    return text;
}

// Windows process numbers are the Wine server's, and each tier run side by side has a Wine prefix
// and so a server of its own, which numbers from the same start: the isolated network's prefix,
// which is the tier's alone, tells the files of one program from another's.
std::string tierName() {
    char name[64] = {};
    const DWORD length = GetEnvironmentVariableA("OMBRIX_TESTNET", name, sizeof name);
    return length > 0 && length < sizeof name ? std::string(name, length) : std::string("none");
}

std::string pidFile(long long process) {
    return "/tmp/ombrix-wine-" + tierName() + "-" + std::to_string(process) + ".pid";
}

} // namespace

int run(const std::string& commandLine) {
    const SpawnFunction spawn = spawnFunction();
    if (!spawn) return -1;
    std::string shell = "/bin/sh", option = "-c", line = commandLine;
    char* argv[] = {shell.data(), option.data(), line.data(), nullptr};
    return spawn(argv, 1) == 0 ? 0 : 1;
}

long long start(const std::vector<std::string>& command) {
    static long long counter = 0;
    const long long process = static_cast<long long>(GetCurrentProcessId()) * 1000 + ++counter;
    std::string line;
    for (const auto& word : command) line += quoted(word) + " ";
    line += "</dev/null & echo $! > " + pidFile(process);
    return run(line) == 0 ? process : -1;
}

void stop(long long process) {
    if (process <= 0) return;
    const std::string pids = pidFile(process);
    run("kill $(cat " + pids + ") 2>/dev/null; while kill -0 $(cat " + pids +
        ") 2>/dev/null; do sleep 0.05; done; rm -f " + pids);
}

bool underWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

std::string localPath(const std::string& unixPath) { return "Z:" + unixPath; }

std::string uniqueName() {
    static int counter = 0;
    std::string name = tierName() + "-" + std::to_string(GetCurrentProcessId());
    name.append("-w").append(std::to_string(++counter));
    return name;
}

} // namespace ombrix::testing::unix_process
