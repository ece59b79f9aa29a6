// Runs the built gloam executable as a user would and keeps what it printed; the test program
// defines GLOAM_EXE.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine::test {

struct Result {
  int code;
  std::string out;
};

// Runs a shell command line, keeping both its outputs.
inline Result RunShell(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf;
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// stderrOnly drops standard output, for checks that the errors alone say enough. Each run gets a
// fresh pref folder of its own unless `args` names one.
inline Result RunGloam(const std::string& args, bool stderrOnly = false) {
  std::string prefs;
  if (args.find("--prefs-dir") == std::string::npos) {
    char tmpl[] = "/tmp/gloam-run-prefs-XXXXXX";
    if (mkdtemp(tmpl)) prefs = tmpl;
  }
  const Result r = RunShell(std::string(GLOAM_EXE) + (prefs.empty() ? "" : " --prefs-dir " + prefs) + " " + args +
                            (stderrOnly ? " 2>&1 1>/dev/null" : " 2>&1"));
  std::error_code ignored;
  if (!prefs.empty()) std::filesystem::remove_all(prefs, ignored);
  return r;
}

}  // namespace engine::test
