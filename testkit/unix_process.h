#pragma once
// How a test program, Linux or Windows under Wine, starts and stops the Linux programs of the
// isolated network (simulators, "ip" commands) and reads the files they write.
#include <string>
#include <vector>

namespace ombrix::testing::unix_process {

// Starts the command in the background; an identity for stop(), or -1 if it could not start.
long long start(const std::vector<std::string>& command);
void stop(long long process);
// Runs a shell command line and waits for it; its exit status, 0 for success.
int run(const std::string& commandLine);
// A Unix path as this program's file functions take it.
std::string localPath(const std::string& unixPath);
// Whether this program is a Windows program running under Wine.
bool underWine();
// A name no other test program running now uses.
std::string uniqueName();

} // namespace ombrix::testing::unix_process
