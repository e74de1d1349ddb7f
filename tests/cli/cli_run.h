#pragma once
// `ombrix` run as a shell runs it, for the command-line tests: its exit status and both streams.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ombrix::testing {

using Texts = std::vector<std::string>;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// OMBRIX_CLI runs these cases against another build of the program (an older one, to see a
// fault's test fail there).
inline std::string program() {
    const char* other = std::getenv("OMBRIX_CLI");
    return other && *other ? other : OMBRIX_CLI_PATH;
}

inline std::string commandLine(const Texts& arguments) {
    std::string command = quoted(program());
    for (const auto& argument : arguments) command += " " + quoted(argument);
    return command;
}

// A shell command line, its standard output and error kept apart; runs on several threads at once
// keep theirs apart too.
inline Outcome runShell(const std::string& shellCommand) {
    static std::atomic<int> runs{0};
    const std::string errFile =
        "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".err";
    const std::string command = shellCommand + " 2>" + errFile;
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    std::remove(errFile.c_str());
    return run;
}

// The program run as a shell would, after `prefix` ("env PATH=/nowhere ", say).
inline Outcome ombrixWith(const std::string& prefix, const Texts& arguments) {
    return runShell(prefix + commandLine(arguments));
}

inline Outcome ombrix(const Texts& arguments) { return ombrixWith("", arguments); }

// The program with a pseudo-terminal for its output, as a person at a console runs it: what it
// wrote to both streams, as the screen received it.
inline Outcome onTerminal(const Texts& arguments) {
    return runShell("script -qfec " + quoted(commandLine(arguments)) + " /dev/null");
}

// A shell command line run on a thread of its own until it ends or is interrupted as Ctrl+C
// interrupts it: the command is the process the signal reaches (the shell execs it).
class BackgroundRun {
public:
    explicit BackgroundRun(const std::string& shellCommand) {
        static std::atomic<int> runs{0};
        m_pidFile = "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-bg" + std::to_string(++runs) + ".pid";
        std::remove(m_pidFile.c_str());
        m_thread = std::thread(
            [this, shellCommand] { m_outcome = runShell("echo $$ >" + m_pidFile + "; exec " + shellCommand); });
    }
    ~BackgroundRun() {
        if (m_thread.joinable()) interrupt();
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // SIGINT once the command has started (within 10 s), then its outcome once it has ended.
    Outcome interrupt() {
        pid_t pid = 0;
        for (int i = 0; i < 200 && pid <= 0; ++i) {
            std::ifstream text(m_pidFile);
            text >> pid;
            if (pid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (pid > 0) kill(pid, SIGINT);
        m_thread.join();
        std::remove(m_pidFile.c_str());
        return m_outcome;
    }

private:
    std::string m_pidFile;
    Outcome m_outcome;
    std::thread m_thread;
};

inline std::string writeFile(const std::string& name, const std::string& content) {
    const std::string path = "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Whether a change list holds the line "NAME  BEFORE  ->  AFTER ...", however it is aligned.
inline bool hasChangeLine(const std::string& text, const Texts& words) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream tokens(line);
        Texts found;
        for (std::string word; found.size() < words.size() && tokens >> word;) found.push_back(word);
        if (found == words) return true;
    }
    return false;
}

inline Texts lines(const std::string& text) {
    Texts all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

} // namespace ombrix::testing
