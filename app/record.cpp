// Records: kept in chunks while the run goes, written with write(2) through a fixed buffer.
#include "app/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "content/files.h"
#include "content/node.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/screen.h"
#include "core/time.h"

namespace gloam {
using namespace engine;

// Stores what a run took from outside in append-only logs, writes them out as a playthrough file
// and parses such a file back. Once attached, RunRecorder is called by the engine: OnFrameInput
// opens a frame by adding its delta, and the input events that follow take their frame number from
// the count of deltas, so it has to come first. WriteTo lays the logs out as YAML and ReadRecord
// accepts that same layout, so field order, event words and failure names must change in both
// together.
const char* DebugFailName(DebugFail f) {
  switch (f) {
    case DebugFail::Error: return "error";
    case DebugFail::Throw: return "throw";
    case DebugFail::Crash: return "crash";
    default: return "none";
  }
}
DebugFail DebugFailFromName(const std::string& n) {
  if (n == "error") return DebugFail::Error;
  if (n == "throw") return DebugFail::Throw;
  if (n == "crash") return DebugFail::Crash;
  return DebugFail::None;
}

// Hashes relative paths and file bytes, so the result doesn't depend on where the folder lies. A
// file that can't be read counts by its name alone.
std::string ContentHash(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), contentDir, ec).generic_string());
  // Directory iteration has no set order; without the sort the same content could give different
  // hashes.
  std::sort(files.begin(), files.end());
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  std::vector<uint8_t> bytes;
  std::string error;
  for (const std::string& f : files) {
    // The + 1 takes in the string's terminating zero, which parts the name from the bytes after
    // it: a file "a" holding "bc" and a file "ab" holding "c" mix different bytes.
    mix(reinterpret_cast<const uint8_t*>(f.data()), f.size() + 1);
    if (ReadFile(contentDir + "/" + f, bytes, error)) mix(bytes.data(), bytes.size());
  }
  char b[17];
  // Highest four bits first: i = 0 shifts by 60, i = 15 by 0, so leading zeros are kept.
  for (int i = 0; i < 16; ++i) b[i] = "0123456789abcdef"[(h >> (60 - 4 * i)) & 15];
  b[16] = 0;
  return b;
}

RunRecorder::RunRecorder(Engine& engine, std::string start, unsigned long long seed, std::string contentHash,
                         std::vector<std::string> settings)
    : engine_(engine),
      start_(std::move(start)),
      seed_(seed),
      contentHash_(std::move(contentHash)),
      settings_(std::move(settings)) {}

// While attached, the engine holds a pointer and a callback to this object, so it must outlive the
// recorder or see it detached first.
RunRecorder::~RunRecorder() { Detach(); }

void RunRecorder::Attach() {
  if (attached_) return;
  if (auto* input = engine_.GetSubsystem<InputWorld>()) input->observer = this;
  engine_.scenes().onSighting = [this](const LoadSighting& s) { Sight(s); };
  attached_ = true;
}

void RunRecorder::Detach() {
  if (!attached_) return;
  // Another observer may have taken the slot since, so it is cleared only if it still points here.
  if (auto* input = engine_.GetSubsystem<InputWorld>(); input && input->observer == this) input->observer = nullptr;
  engine_.scenes().onSighting = nullptr;
  attached_ = false;
}

void RunRecorder::OnFrameInput() {
  // The count before the add is this frame's number: the first frame gets 0 and leaves a size of
  // 1, from which the event handlers compute 1 - 1 = 0.
  const auto frame = static_cast<uint32_t>(deltas_.size());
  deltas_.Add(Time::unscaledDelta());
  const RecordedScreen now{frame, Screen::width(), Screen::height(), Screen::reportedDpi()};
  // Stored on the first frame and then only on a change: a run that changes size once, at frame
  // 100, holds two entries, for frames 0 and 100.
  if (screens_.size() == 0 || now.width != screen_.width || now.height != screen_.height || now.dpi != screen_.dpi)
    screens_.Add(now), screen_ = now;
  // Comes after the delta and screen are stored, so the failing frame is itself in the record. The
  // default failFrame_ of -1 matches no frame.
  if (static_cast<long long>(frame) != failFrame_ || fail_ == DebugFail::None) return;
  if (fail_ != DebugFail::Error)
    Log::Warning("debug failure at frame " + std::to_string(frame) + " (" + DebugFailName(fail_) + ")");
  switch (fail_) {
    case DebugFail::Error: Log::Error("debug failure at frame " + std::to_string(frame)); break;
    case DebugFail::Throw: throw std::runtime_error("debug failure at frame " + std::to_string(frame));
    case DebugFail::Crash: std::raise(SIGSEGV); break;
    case DebugFail::None: break;
  }
}

void RunRecorder::OnPointer(const PointerEvent& e) {
  RecordedEvent r;
  // Needs an OnFrameInput before it: with no delta stored, size() - 1 would wrap and the frame
  // would become 4294967295.
  r.frame = static_cast<uint32_t>(deltas_.size() - 1);
  r.kind = e.type == PointerEvent::Type::Down ? RecordedEvent::Kind::Down
           : e.type == PointerEvent::Type::Move ? RecordedEvent::Kind::Move
                                                : RecordedEvent::Kind::Up;
  r.id = e.id, r.x = e.position.x, r.y = e.position.y;
  events_.Add(r);
}
void RunRecorder::OnKey(Key key, bool down) {
  RecordedEvent r;
  r.frame = static_cast<uint32_t>(deltas_.size() - 1);
  r.kind = RecordedEvent::Kind::Key;
  r.id = static_cast<int>(key), r.down = down;
  events_.Add(r);
}
void RunRecorder::OnMouseDelta(Vec2 px) {
  RecordedEvent r;
  r.frame = static_cast<uint32_t>(deltas_.size() - 1);
  r.kind = RecordedEvent::Kind::Mouse;
  r.x = px.x, r.y = px.y;
  events_.Add(r);
}

namespace {

// Text to a file descriptor through a fixed buffer: no allocation, no locks.
class FdWriter {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  ~FdWriter() { Flush(); }
  // Copies no more than the room left at a time, so text longer than the buffer passes too. With
  // 16380 bytes used, ten more go in as 4, a flush, then 6.
  void Put(const char* s, size_t n) {
    while (n > 0) {
      const size_t room = sizeof buf_ - used_;
      const size_t k = n < room ? n : room;
      std::memcpy(buf_ + used_, s, k);
      used_ += k, s += k, n -= k;
      if (used_ == sizeof buf_) Flush();
    }
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void Int(long long v) {
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, v);
    Put(b, static_cast<size_t>(r.ptr - b));
  }
  void Unsigned(unsigned long long v) {
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, v);
    Put(b, static_cast<size_t>(r.ptr - b));
  }
  void Float(float v) { Put(engine::FloatToText(v)); }
  // Double-quoted YAML text.
  void Quoted(const std::string& s) {
    Put("\"");
    // Unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and count as
    // control characters; this way they pass unchanged.
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        char esc[2] = {'\\', static_cast<char>(c)};
        Put(esc, 2);
      } else if (c < 0x20 || c == 0x7f) {
        // High hex digit first: a newline, 0x0a, becomes \x0a, which keeps the text on one line.
        char esc[4] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
        Put(esc, 4);
      } else {
        char ch = static_cast<char>(c);
        Put(&ch, 1);
      }
    }
    Put("\"");
  }
  bool ok() const { return ok_; }
  // write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
  // `done`.
  void Flush() {
    size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd_, buf_ + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Never set back to true, so a later flush that works can't hide the gap left by this one.
        ok_ = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    // Emptied after a failure too: with the buffer still full, Put would find no room and loop for
    // ever.
    used_ = 0;
  }

 private:
  int fd_;
  bool ok_ = true;
  size_t used_ = 0;
  char buf_[16384];
};

// ReadRecord compares with these same words and refuses "?".
const char* EventName(RecordedEvent::Kind k) {
  switch (k) {
    case RecordedEvent::Kind::Down: return "down";
    case RecordedEvent::Kind::Move: return "move";
    case RecordedEvent::Kind::Up: return "up";
    case RecordedEvent::Kind::Key: return "key";
    case RecordedEvent::Kind::Mouse: return "mouse";
  }
  return "?";
}

}  // namespace

bool RunRecorder::WriteTo(const char* path) const {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = false;
  {
    // The inner block ends the writer, whose destructor flushes, before the descriptor is closed.
    FdWriter w(fd);
    w.Put("# A run recorded by gloam: gloam --play FILE --headless runs it again.\nstart: ");
    w.Quoted(start_);
    w.Put("\nseed: "), w.Unsigned(seed_);
    w.Put("\nallowErrors: true\nsteps: []\nrecord:\n  content: "), w.Put(contentHash_);
    w.Put("\n  settings: [");
    for (size_t i = 0; i < settings_.size(); ++i) {
      if (i) w.Put(", ");
      w.Quoted(settings_[i]);
    }
    w.Put("]\n  frames: "), w.Int(frames());
    w.Put("\n  deltas: [");
    for (size_t i = 0; i < deltas_.size(); ++i) {
      if (i) w.Put(i % 16 ? ", " : ",\n    ");
      w.Float(deltas_[i]);
    }
    w.Put("]\n  screens: [");
    for (size_t i = 0; i < screens_.size(); ++i) {
      const RecordedScreen& s = screens_[i];
      w.Put(i ? ", [" : "["), w.Int(s.frame), w.Put(", "), w.Int(s.width), w.Put(", "), w.Int(s.height);
      w.Put(", "), w.Float(s.dpi), w.Put("]");
    }
    w.Put("]\n  events: [");
    for (size_t i = 0; i < events_.size(); ++i) {
      const RecordedEvent& e = events_[i];
      // The fields after the kind depend on it: [2, key, 5, 1] has a code and a pressed flag, [2,
      // mouse, 3, -1] only a movement, and pointer events an id before x and y.
      w.Put(i ? ",\n    [" : "\n    ["), w.Int(e.frame), w.Put(", "), w.Put(EventName(e.kind));
      if (e.kind == RecordedEvent::Kind::Key) {
        w.Put(", "), w.Int(e.id), w.Put(e.down ? ", 1]" : ", 0]");
      } else {
        if (e.kind != RecordedEvent::Kind::Mouse) w.Put(", "), w.Int(e.id);
        w.Put(", "), w.Float(e.x), w.Put(", "), w.Float(e.y), w.Put("]");
      }
    }
    w.Put("]\n  loads: [");
    for (size_t i = 0; i < loads_.size(); ++i) {
      const LoadSighting& s = loads_[i];
      w.Put(i ? ", [" : "["), w.Int(static_cast<long long>(s.frame)), w.Put(", "), w.Int(static_cast<long long>(s.serial));
      w.Put(", "), w.Float(s.progress), w.Put(s.ready ? ", 1]" : ", 0]");
    }
    w.Put("]\n");
    // Left out when there is no failure, as ReadRecord refuses the name "none".
    if (fail_ != DebugFail::None) w.Put("  fail: ["), w.Int(failFrame_), w.Put(", "), w.Put(DebugFailName(fail_)), w.Put("]\n");
    // The last part is still in the buffer; without this flush ok() would answer before its write
    // was tried.
    w.Flush();
    ok = w.ok();
  }
  // close stands first so that the descriptor is freed whatever `ok` says. Its result counts too,
  // because some file systems report a failed write only then.
  return ::close(fd) == 0 && ok;
}

namespace {

Node At(const Node& n, size_t i) { return n[i]; }

bool Number(const Node& n, double& out) {
  if (!n.IsScalar()) return false;
  return engine::DoubleFromText(n.Scalar(), out);
}
bool Float(const Node& n, float& out) {
  double d = 0;
  if (!Number(n, d)) return false;
  // Written with the digits a float needs, so this gives the very float back.
  return engine::FloatFromText(n.Scalar(), out);
}
// The number must be the whole text: "12x" and "1.5" stop before the end and fail, and so does a
// value too large for long long.
bool Whole(const Node& n, long long& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Fills `out` as it goes, so after a false it holds the parts read before the fault. `start` and
// `seed` are not set here, as they lie outside the `record:` map.
bool ReadRecord(const Node& n, Record& out, std::string& error) {
  auto fail = [&](const Node& at, const std::string& what) {
    const SourceMark m = at.Mark();
    error = "record: " + what + (m.line ? " (line " + std::to_string(m.line) + ")" : std::string());
    return false;
  };
  if (!n.IsMap()) return fail(n, "expected a map");
  if (n["content"].IsScalar()) out.contentHash = n["content"].Scalar();
  const Node settings = n["settings"];
  if (settings && !settings.IsNull()) {
    if (!settings.IsSequence()) return fail(settings, "settings are a list of the pref file's lines");
    for (size_t i = 0; i < settings.size(); ++i) {
      if (!settings[i].IsScalar()) return fail(settings[i], "a settings line is text");
      out.settings.push_back(settings[i].Scalar());
    }
  }
  const Node deltas = n["deltas"];
  if (!deltas.IsSequence()) return fail(n, "needs deltas: [seconds of each frame]");
  out.deltas.resize(deltas.size());
  // Written as !(x >= 0) because NaN fails every ordered comparison: a test for x < 0 would let it
  // through.
  for (size_t i = 0; i < deltas.size(); ++i)
    if (!Float(deltas[i], out.deltas[i]) || !(out.deltas[i] >= 0)) return fail(deltas[i], "a delta is seconds >= 0");
  long long frames = 0;
  // Optional, but when given it must match, which shows up a delta list that lost entries.
  if (n["frames"] && (!Whole(n["frames"], frames) || frames != static_cast<long long>(out.deltas.size())))
    return fail(n["frames"], "frames must be the number of deltas");
  for (const auto& e : n["screens"]) {
    long long f = 0, w = 0, h = 0;
    RecordedScreen s;
    // The size is tested before an element is fetched, and width and height are tested as long
    // long, before the casts to int below could cut them.
    if (!e.IsSequence() || e.size() != 4 || !Whole(At(e, 0), f) || !Whole(At(e, 1), w) || !Whole(At(e, 2), h) || !Float(At(e, 3), s.dpi) ||
        f < 0 || w < 1 || h < 1 || w > 16384 || h > 16384)
      return fail(e, "a screen is [frame, width, height, dpi]");
    s.frame = static_cast<uint32_t>(f), s.width = static_cast<int>(w), s.height = static_cast<int>(h);
    out.screens.push_back(s);
  }
  for (const auto& e : n["events"]) {
    RecordedEvent r;
    long long f = 0, id = 0;
    // Only the part shared by all kinds is tested here; the exact length follows for each kind
    // below.
    if (!e.IsSequence() || e.size() < 3 || !Whole(At(e, 0), f) || f < 0 || !At(e, 1).IsScalar())
      return fail(e, "an event is [frame, kind, ...]");
    r.frame = static_cast<uint32_t>(f);
    const std::string& kind = At(e, 1).Scalar();
    if (kind == "key") {
      long long down = 0;
      // Code 0 and codes from Key::Count up are refused, so the id stays within the range of Key.
      if (e.size() != 4 || !Whole(At(e, 2), id) || !Whole(At(e, 3), down) || id <= 0 ||
          id >= static_cast<long long>(Key::Count))
        return fail(e, "a key event is [frame, key, code, 1 or 0]");
      r.kind = RecordedEvent::Kind::Key, r.id = static_cast<int>(id), r.down = down != 0;
    } else if (kind == "mouse") {
      if (e.size() != 4 || !Float(At(e, 2), r.x) || !Float(At(e, 3), r.y)) return fail(e, "a mouse event is [frame, mouse, dx, dy]");
      r.kind = RecordedEvent::Kind::Mouse;
    } else if (kind == "down" || kind == "move" || kind == "up") {
      if (e.size() != 5 || !Whole(At(e, 2), id) || !Float(At(e, 3), r.x) || !Float(At(e, 4), r.y))
        return fail(e, "a pointer event is [frame, down/move/up, id, x, y]");
      r.kind = kind == "down" ? RecordedEvent::Kind::Down : kind == "move" ? RecordedEvent::Kind::Move : RecordedEvent::Kind::Up;
      r.id = static_cast<int>(id);
    } else {
      return fail(At(e, 1), "unknown event '" + kind + "'");
    }
    out.events.push_back(r);
  }
  for (const auto& e : n["loads"]) {
    long long f = 0, serial = 0, ready = 0;
    LoadSighting s;
    // Load numbers start at 1, so 0 is refused; `ready` takes a whole number, and anything but 0
    // means true.
    if (!e.IsSequence() || e.size() != 4 || !Whole(At(e, 0), f) || !Whole(At(e, 1), serial) || !Float(At(e, 2), s.progress) ||
        !Whole(At(e, 3), ready) || f < 0 || serial < 1)
      return fail(e, "a load is [frame, load, progress, ready]");
    s.frame = static_cast<uint64_t>(f), s.serial = static_cast<uint64_t>(serial), s.ready = ready != 0;
    out.loads.push_back(s);
  }
  if (const Node f = n["fail"]; f) {
    // The assignment runs only once the shape is right; an unknown kind comes back as None and is
    // refused here.
    if (!f.IsSequence() || f.size() != 2 || !Whole(At(f, 0), out.failFrame) || !At(f, 1).IsScalar() ||
        (out.fail = DebugFailFromName(At(f, 1).Scalar())) == DebugFail::None)
      return fail(f, "fail is [frame, error/throw/crash]");
  }
  return true;
}

}  // namespace gloam
