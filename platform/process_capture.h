// A short-lived helper program's output: the desktops' own command-line
// tools (gsettings, swaymsg) are how their settings are reached.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Runs argv (argv[0] a path), waits at most timeout_ms, and returns what it
// wrote to standard output; standard error is dropped. A program that takes
// longer is killed and its output so far returned. ok is false when it did not
// run or did not exit with 0.
std::string run_and_capture(const std::vector<std::string>& argv, int timeout_ms, bool& ok);

}  // namespace platform
