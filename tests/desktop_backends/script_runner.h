// Runs a desktop's JavaScript under node with a stand-in for the desktop's
// objects, and returns what it printed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace mt_test {

inline bool have_node() { return std::string(MT_NODE).find("NOTFOUND") == std::string::npos && *MT_NODE; }

// Writes `program` to a private file, runs it and returns standard output.
inline std::string run_node(const std::string& program, const std::string& suffix = ".js") {
  char folder[] = "/tmp/mt-node-XXXXXX";
  if (!mkdtemp(folder)) return "mkdtemp failed";
  const std::string file = std::string(folder) + "/program" + suffix;
  std::ofstream(file) << program;
  const std::string command = std::string(MT_NODE) + " " + file + " 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  std::remove(file.c_str());
  rmdir(folder);
  return out;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace mt_test
