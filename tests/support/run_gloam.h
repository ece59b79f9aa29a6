// Runs the built gloam executable as a user would and keeps what it printed; the test program
// defines GLOAM_EXE.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace engine::test {

struct Result {
  int code;
  std::string out;
};

// stderrOnly drops standard output, for checks that the errors alone say enough.
inline Result RunGloam(const std::string& args, bool stderrOnly = false) {
  const std::string cmd = std::string(GLOAM_EXE) + " " + args + (stderrOnly ? " 2>&1 1>/dev/null" : " 2>&1");
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf;
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace engine::test
