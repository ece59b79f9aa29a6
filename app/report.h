// Crash and error reports: on a fatal signal, an uncaught exception or the first error-level log
// line, a folder in <pref folder>/reports/ with what the run took from outside so far
// (record.yaml, which `gloam --play REPORT/record.yaml --headless` runs again), the log
// (log.txt), why (reason.txt) and, when it can be made safely, the state (dump.yaml: never from a
// signal's handler, where only write(2) is safe). The newest kKeep reports stay.
#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "app/record.h"
#include "core/log.h"

namespace gloam {

class CrashReports : public engine::LogSink {
 public:
  static constexpr int kKeep = 5;
  // `prefsFolder`: the run's pref folder (reports go to its reports/ folder).
  CrashReports(engine::Engine& engine, RunRecorder& recorder, const std::string& prefsFolder);
  ~CrashReports() override;
  // Signal and terminate handlers, the log sink, and the check after each frame.
  void Install();
  void Uninstall();

  // Writes a report now; false when it could not be written.
  bool Write(std::string_view why, bool withDump);
  const std::string& folder() const { return folder_; }

  void Write(engine::LogLevel level, std::string_view message) override;

 private:
  static void OnSignal(int sig);
  static void OnTerminate();
  void WriteLog(const char* path) const;
  void Prune(int keep) const;

  engine::Engine& engine_;
  RunRecorder& recorder_;
  std::string base_, folder_;
  // Paths made before anything goes wrong, for the signal handler.
  char folderPath_[1024] = {}, recordPath_[1100] = {}, logPath_[1100] = {}, reasonPath_[1100] = {};
  // The log's last lines, kept in a ring that needs no allocation.
  static constexpr size_t kRing = 1 << 16;
  char ring_[kRing] = {};
  size_t ringAt_ = 0;
  bool ringFull_ = false;
  std::string firstError_;
  bool errorSeen_ = false, errorReported_ = false, installed_ = false;
};

}  // namespace gloam
