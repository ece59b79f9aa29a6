// Crash and error reports. The folder's paths are made at start, so that a fatal signal's handler
// only has to call mkdir, open and write.
#include "app/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <vector>

#include "app/dump.h"
#include "core/engine.h"

namespace gloam {
using namespace engine;

namespace {

// Leaves a folder with the input record, the end of the log and a reason when a run logs an error
// or dies. Log messages pass through the sink into a ring buffer; the first error is reported at
// the end of its frame, an uncaught exception or fatal signal at once. The signal and terminate
// handlers are static and get no object, so they reach the installed one through g_reports, which
// Install sets before registering them. The signal path uses only paths prepared in the
// constructor and skips the state dump.
CrashReports* g_reports = nullptr;
// Claimed with exchange, so only the first of the two handlers writes: the abort that ends
// OnTerminate raises SIGABRT, and OnSignal would otherwise overwrite the reason.
std::atomic<bool> g_written{false};
std::terminate_handler g_previousTerminate = nullptr;
// OnSignal names whatever it doesn't recognise SIGBUS, so a signal added here needs a name there
// too.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

void WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, s, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return;
    s += k, n -= static_cast<size_t>(k);
  }
}
void WriteText(const char* path, const char* a, const char* b = "") {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, a, std::strlen(a));
  WriteAll(fd, b, std::strlen(b));
  ::close(fd);
}

void Copy(char* to, size_t size, const std::string& from) {
  std::snprintf(to, size, "%s", from.c_str());
}

}  // namespace

CrashReports::CrashReports(Engine& engine, RunRecorder& recorder, const std::string& prefsFolder)
    : engine_(engine), recorder_(recorder), base_((std::filesystem::path(prefsFolder) / "reports").string()) {
  // Named by the time to the millisecond, so that names sort oldest first.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  gmtime_r(&ts.tv_sec, &tm);
  char stamp[48];
  const size_t n = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // Padded to three digits because Prune sorts names as text: 7 ms gives "-007", before "-012",
  // while a bare "-7" would sort after "-12".
  std::snprintf(stamp + n, sizeof stamp - n, "-%03ld", ts.tv_nsec / 1000000);
  folder_ = base_ + "/" + stamp + "-" + std::to_string(::getpid());
  Copy(folderPath_, sizeof folderPath_, folder_);
  Copy(recordPath_, sizeof recordPath_, folder_ + "/record.yaml");
  Copy(logPath_, sizeof logPath_, folder_ + "/log.txt");
  Copy(reasonPath_, sizeof reasonPath_, folder_ + "/reason.txt");
}

CrashReports::~CrashReports() { Uninstall(); }

void CrashReports::Install() {
  if (installed_) return;
  installed_ = true;
  g_reports = this;
  // Room for this run's report among the kept ones.
  Prune(kKeep - 1);
  Log::AddSink(this);
  for (int sig : kSignals) std::signal(sig, &CrashReports::OnSignal);
  g_previousTerminate = std::set_terminate(&CrashReports::OnTerminate);
  auto previous = engine_.onFrameEnd;
  engine_.onFrameEnd = [this, previous] {
    if (previous) previous();
    // The sink only notes the error, as it may be logged in the middle of a frame; the dump waits
    // until the frame is over. errorReported_ is set before Write, so later errors start no second
    // report from here.
    if (errorSeen_ && !errorReported_) {
      errorReported_ = true;
      Write("error logged: " + firstError_, true);
    }
  };
}

void CrashReports::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  Log::RemoveSink(this);
  for (int sig : kSignals) std::signal(sig, SIG_DFL);
  std::set_terminate(g_previousTerminate);
  engine_.onFrameEnd = nullptr;
  if (g_reports == this) g_reports = nullptr;
}

void CrashReports::Write(LogLevel level, std::string_view message) {
  const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  auto put = [this](const char* s, size_t n) {
    // ringAt_ is the next place to write and, once the ring is full, also the oldest byte. In a
    // ring of 8, ten bytes leave ringAt_ at 2.
    for (size_t i = 0; i < n; ++i) {
      ring_[ringAt_++] = s[i];
      if (ringAt_ == kRing) ringAt_ = 0, ringFull_ = true;
    }
  };
  put(tag, std::strlen(tag));
  put(message.data(), message.size());
  put("\n", 1);
  if (level == LogLevel::Error && !errorSeen_) errorSeen_ = true, firstError_ = std::string(message);
}

void CrashReports::WriteLog(const char* path) const {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // The oldest line is usually cut, so output starts after the first newline found. If there is
  // none before the newest byte, the search ends there and the whole ring is written.
  if (ringFull_) {
    // From the first whole line after the oldest byte kept.
    size_t from = ringAt_;
    while (from != (ringAt_ + kRing - 1) % kRing && ring_[from] != '\n') from = (from + 1) % kRing;
    from = (from + 1) % kRing;
    // The kept text may wrap: in a ring of 8 with ringAt_ 2 and a newline at 5, bytes 6 to 7 go
    // out, then 0 to 1.
    if (from >= ringAt_) WriteAll(fd, ring_ + from, kRing - from), WriteAll(fd, ring_, ringAt_);
    else WriteAll(fd, ring_ + from, ringAt_ - from);
  } else {
    WriteAll(fd, ring_, ringAt_);
  }
  ::close(fd);
}

bool CrashReports::Write(std::string_view why, bool withDump) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    std::fprintf(stderr, "gloam: cannot make the report folder %s: %s\n", folder_.c_str(), ec.message().c_str());
    return false;
  }
  const bool recorded = recorder_.WriteTo(recordPath_);
  WriteLog(logPath_);
  const std::string reason = std::string(why) + "\nframes: " + std::to_string(recorder_.frames()) + "\n";
  WriteText(reasonPath_, reason.c_str());
  if (withDump) {
    // The dump comes after the other files, so they are already written if it throws.
    const std::string dump = DumpStateList(engine_, recorder_.frames()) + "\n";
    WriteText((folder_ + "/dump.yaml").c_str(), dump.c_str());
  }
  Prune(kKeep);
  std::fprintf(stderr, "gloam: report written to %s (replay: gloam --play %s/record.yaml --headless)\n",
               folder_.c_str(), folder_.c_str());
  return recorded;
}

void CrashReports::Prune(int keep) const {
  std::error_code ec;
  std::vector<std::filesystem::path> reports;
  for (const auto& e : std::filesystem::directory_iterator(base_, ec))
    if (e.is_directory(ec)) reports.push_back(e.path());
  std::sort(reports.begin(), reports.end());
  // Names sort oldest first: with 12 reports and keep 10, indexes 0 and 1 go. Adding `keep` avoids
  // a subtraction that would wrap when there are fewer reports.
  for (size_t i = 0; i + static_cast<size_t>(keep) < reports.size(); ++i) std::filesystem::remove_all(reports[i], ec);
}

// Only mkdir, open, write and close here: the state may be anything.
void CrashReports::OnSignal(int sig) {
  // Back to the default first, so that the raise at the end kills the process with the same signal
  // instead of coming back here.
  std::signal(sig, SIG_DFL);
  if (g_reports && !g_written.exchange(true)) {
    CrashReports& r = *g_reports;
    ::mkdir(r.base_.c_str(), 0755);  // made at start unless this is the first report
    ::mkdir(r.folderPath_, 0755);
    r.recorder_.WriteTo(r.recordPath_);
    r.WriteLog(r.logPath_);
    const char* name = sig == SIGSEGV ? "SIGSEGV" : sig == SIGABRT ? "SIGABRT" : sig == SIGFPE ? "SIGFPE"
                       : sig == SIGILL ? "SIGILL" : "SIGBUS";
    WriteText(r.reasonPath_, "fatal signal ", name);
    // 39 is the length of this text and must change with it.
    WriteAll(2, "gloam: fatal signal, report written to ", 39);
    WriteAll(2, r.folderPath_, std::strlen(r.folderPath_));
    WriteAll(2, "\n", 1);
  }
  std::raise(sig);
}

void CrashReports::OnTerminate() {
  if (g_reports && !g_written.exchange(true)) {
    std::string why = "uncaught exception";
    if (auto e = std::current_exception()) {
      try {
        // Rethrowing is the way to reach what(); an exception of another type leaves the plain
        // reason.
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        why += std::string(": ") + x.what();
      } catch (...) {
      }
    }
    // An exception from the report itself is swallowed so that abort is still reached.
    try {
      g_reports->Write(why, true);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace gloam
