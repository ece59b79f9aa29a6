// The settings store: an in-memory map behind a text file of `key type value` lines. A save takes
// prefs.txt.lock, reads the file again and writes it with this process's own changes on top, through
// a temp file of its own that is synced and renamed over the old one; so games sharing the folder
// never lose each other's keys, and a crash leaves the old file or the new one.
#include "storage/prefs.h"

#include "core/number_text.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "core/engine.h"
#include "core/log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;
constexpr const char* kFileName = "prefs.txt";
constexpr const char* kTypeNames[] = {"int", "float", "string"};
// A real settings file is a few hundred bytes; anything past this is not one, and reading it
// whole could take the game's memory.
constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr int kMaxShownProblems = 3;

struct Store {
  std::mutex mutex;
  std::string dir;  // as set; empty = platform default
  std::string defaultDir;
  bool loaded = false;
  Values values;
  // What this process set (a value) or deleted (none) since it last read or wrote the file; a save
  // lays these over the file as it is then.
  std::map<std::string, std::optional<Value>, std::less<>> changes;
  bool cleared = false;  // DeleteAll since then: the file's other keys go too
  unsigned tempCounter = 0;
};
Store& S() {
  // Made at first use, so code that runs during static initialisation can reach it too.
  static Store s;
  return s;
}

// Holds the store's lock; warnings go out after it is released so a log sink may use Prefs.
struct Guard {
  std::unique_lock<std::mutex> lock{S().mutex};
  std::vector<std::string> warnings;
  ~Guard() {
    // Unlocked by hand, because members are destroyed only after this body and the warnings would
    // otherwise go out under the lock.
    lock.unlock();
    for (auto& w : warnings) Log::Warning(w);
  }
};

// Keys and strings may hold anything; bytes that would break the line format become %XX.
std::string Escape(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  // Unsigned, because bytes from 0x80 up would be negative as signed chars and pass the <= 0x20
  // test; this way UTF-8 text stays as it is.
  for (unsigned char c : s) {
    // '%' is encoded so that Unescape can tell it from an escape, and '#' so that a key starting
    // with it is not read back as a comment. A space becomes %20.
    if (c <= 0x20 || c == 0x7F || c == '%' || c == '#') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Returns the offset of the first byte that cannot be read, or npos.
size_t Unescape(std::string_view s, std::string& out) {
  out.clear();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c <= 0x20 || c == 0x7F) return i;
    if (c != '%') {
      out += char(c);
      continue;
    }
    if (i + 2 >= s.size() || digit(s[i + 1]) < 0 || digit(s[i + 2]) < 0) return i;
    out += char(digit(s[i + 1]) * 16 + digit(s[i + 2]));
    i += 2;
  }
  return std::string_view::npos;
}

std::string FormatValue(const Value& v) {
  char buf[64];
  if (auto* i = std::get_if<int>(&v)) return std::string(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr);
  // Shortest text that reads back as the same float.
  if (auto* f = std::get_if<float>(&v)) return FloatToText(*f);
  return Escape(std::get<std::string>(v));
}

std::string Format(const Values& values) {
  std::string text = "# gloam settings: key type value\n";
  for (auto& [key, value] : values)
    text += Escape(key) + ' ' + kTypeNames[value.index()] + ' ' + FormatValue(value) + '\n';
  return text;
}

// Reads one `key type value` line. On a refusal, `column` (from 1) is where it went wrong.
bool ParseLine(std::string_view line, std::string& key, Value& value, size_t& column, std::string& why) {
  auto refuse = [&](size_t at, std::string what) {
    column = at + 1;
    why = std::move(what);
    return false;
  };
  const size_t a = line.find(' ');
  const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
  if (b == std::string_view::npos) return refuse(line.size(), "expected `key type value`");
  const std::string_view k = line.substr(0, a), type = line.substr(a + 1, b - a - 1), v = line.substr(b + 1);
  if (size_t bad = Unescape(k, key); bad != std::string_view::npos) return refuse(bad, "a key cannot hold this byte");
  constexpr const char* kOneSpace = "one space between key, type and value, and none in the value";
  if (type.empty()) return refuse(a + 1, kOneSpace);
  if (size_t space = v.find(' '); space != std::string_view::npos) return refuse(b + 1 + space, kOneSpace);
  const char* end = v.data() + v.size();
  const size_t at = b + 1;
  if (type == "int") {
    int i = 0;
    auto r = std::from_chars(v.data(), end, i);
    if (r.ec == std::errc::result_out_of_range) return refuse(at, "outside the range of an int");
    if (v.empty() || r.ec != std::errc() || r.ptr != end) return refuse(at + size_t(r.ptr - v.data()), "not an int");
    value = i;
  } else if (type == "float") {
    float f = 0;
    auto r = FloatFromChars(v.data(), end, f);
    if (r.ec == std::errc::result_out_of_range) return refuse(at, "outside the range of a float");
    if (v.empty() || r.ec != std::errc() || r.ptr != end) return refuse(at + size_t(r.ptr - v.data()), "not a float");
    // nan and inf read as floats, but no setting means them: a NaN sensitivity turns the view into NaN.
    if (!std::isfinite(f)) return refuse(at, "not a finite number");
    value = f;
  } else if (type == "string") {
    std::string s;
    if (size_t bad = Unescape(v, s); bad != std::string_view::npos) return refuse(at + bad, "a value cannot hold this byte");
    value = std::move(s);
  } else {
    return refuse(a + 1, "unknown type '" + Escape(type) + "' (int, float or string)");
  }
  return true;
}

// What reading the file found.
struct FileRead {
  enum State { Missing, Good, Refused, Unreadable } state = Missing;
  Values values;                       // Good, Refused: the lines that read
  std::vector<std::string> problems;   // Refused: why, as "path:line:column: what" or "path is ..."
  size_t refusedLines = 0;
  std::string error;                   // Unreadable: the system's reason
};

void Parse(std::string_view text, const std::string& path, FileRead& out) {
  // Some editors start a UTF-8 file with a byte-order mark; it is no part of the first key.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t lineNo = 0, pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, (nl == std::string_view::npos ? text.size() : nl) - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') continue;
    std::string key, why;
    Value v;
    size_t column = 0;
    if (ParseLine(line, key, v, column, why)) {
      out.values[std::move(key)] = std::move(v);  // a later line wins
    } else if (++out.refusedLines <= kMaxShownProblems) {
      out.problems.push_back(path + ":" + std::to_string(lineNo) + ":" + std::to_string(column) + ": " + why);
    }
  }
  if (out.refusedLines > kMaxShownProblems)
    out.problems.push_back("and " + std::to_string(out.refusedLines - kMaxShownProblems) + " more lines");
  out.state = out.refusedLines ? FileRead::Refused : FileRead::Good;
}

FileRead ReadStoreFile(const std::string& path) {
  FileRead r;
  auto refuse = [&](const std::string& what) {
    r.state = FileRead::Refused;
    r.problems.push_back(path + " " + what);
    return r;
  };
  auto unreadable = [&](int err) {
    r.state = err == ENOENT || err == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;  // first run
    r.error = std::strerror(err);
    return r;
  };
  // Looked at before opening: opening a FIFO waits for a writer, and a device may never end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ELOOP ? refuse("is a loop of links") : unreadable(errno);
  if (!S_ISREG(st.st_mode)) return refuse("is not a regular file");
  if (size_t(st.st_size) > kMaxFileBytes) return refuse("is larger than 64 KiB");
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ELOOP ? refuse("is a loop of links") : unreadable(errno);
  std::string text;
  char buf[4096];
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);  // swapped since the look
  while (regular && text.size() <= kMaxFileBytes) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return unreadable(err);
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  ::close(fd);
  if (!regular) return refuse("is not a regular file");
  if (text.size() > kMaxFileBytes) return refuse("is larger than 64 KiB");
  Parse(text, path, r);
  return r;
}

std::string Directory(Guard& g) {
  Store& s = S();
  if (!s.dir.empty()) return s.dir;
  if (s.defaultDir.empty()) {
    // SDL allocates this string and the caller frees it.
    if (char* p = SDL_GetPrefPath("gloam", "gloam")) {
      s.defaultDir = p;
      SDL_free(p);
    } else {
      g.warnings.push_back(std::string("Prefs: no per-user pref folder (") + SDL_GetError() +
                           "); using the current folder");
      // Stored like a found folder, so the search and its warning happen once.
      s.defaultDir = ".";
    }
  }
  return s.defaultDir;
}

std::string PathOf(Guard& g) { return (std::filesystem::path(Directory(g)) / kFileName).string(); }

// prefs.txt.lock, held while a process reads or writes the file; the kernel lets go when the
// process ends, however it ends.
struct FileLock {
  int fd = -1;
  int error = 0;
  explicit FileLock(const std::string& path) {
    // flock needs no write access: a lock file left read-only by another user still serves.
    fd = ::open((path + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = errno;
      return;
    }
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      fd = -1;
      return;
    }
  }
  ~FileLock() {
    if (fd >= 0) ::close(fd);
  }
  bool held() const { return fd >= 0; }
};

// Moves a file that cannot be read as settings out of the way without replacing one kept before:
// prefs.txt.broken, then prefs.txt.broken.1 ... .999. Afterwards the name prefs.txt is free.
bool KeepAside(const std::string& path, std::string& aside) {
  for (int i = 0; i < 1000; ++i) {
    aside = path + ".broken" + (i ? "." + std::to_string(i) : "");
    // link() takes a link or a FIFO as it is, without following it.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      if (::unlink(path.c_str()) == 0) return true;
      int err = errno;
      ::unlink(aside.c_str());
      errno = err;
      return false;
    }
    if (errno == EEXIST) continue;
    // Some file systems (and folders) take no hard links: a rename onto a name still free does
    // the same, and the lock keeps other games from taking that name meanwhile.
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) continue;
    return std::rename(path.c_str(), aside.c_str()) == 0;
  }
  errno = EEXIST;
  return false;
}

std::string Refusal(const FileRead& r) {
  std::string text;
  for (const std::string& p : r.problems) text += (text.empty() ? "" : "; ") + p;
  return text;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could go on without progress.
    if (n <= 0) return false;
    // write may take only part of the data, so the rest goes round again.
    data.remove_prefix(size_t(n));
  }
  return true;
}

// Temp files are written only under the lock, so one found while holding it is left by a save
// that was killed.
void RemoveLeftTemps(const std::string& dir) {
  std::error_code ec;
  const std::string prefix = std::string(kFileName) + ".";
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0)
      std::filesystem::remove(it->path(), ec);
  }
}

// Writes `text` as the file: a temp file of this save's own, synced, renamed over the old file.
bool WriteFile(Guard& g, const std::string& dir, const std::string& path, const std::string& text) {
  Store& s = S();
  std::string tmp;
  auto fail = [&](const char* what) {
    g.warnings.push_back("Prefs: could not save " + path + " (" + what + ": " + std::strerror(errno) + ")");
    if (!tmp.empty()) ::unlink(tmp.c_str());
    return false;
  };
  if (text.size() > kMaxFileBytes) {
    g.warnings.push_back("Prefs: could not save " + path + ": the settings take " + std::to_string(text.size()) +
                         " bytes, more than the 64 KiB a settings file may hold");
    return false;
  }
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    tmp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(s.tempCounter++) + ".tmp";
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    int err = errno;
    tmp.clear();
    errno = err;
    return fail("open");
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  errno = saved;
  if (!ok) return fail("write");
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
  // The rename itself reaches the disk only once the folder is synced.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// With the lock held: the file as it is now, this process's changes on top, written back.
bool SaveLocked(Guard& g, const std::string& dir, const std::string& path) {
  Store& s = S();
  FileRead r = ReadStoreFile(path);
  if (r.state == FileRead::Unreadable) {
    g.warnings.push_back("Prefs: not saving over " + path + ", which could not be read (" + r.error + ")");
    return false;
  }
  if (r.state == FileRead::Refused) {
    std::string aside;
    if (!KeepAside(path, aside)) {
      g.warnings.push_back("Prefs: not saving over " + path + ": " + Refusal(r) + "; and it could not be kept as " +
                           aside + " (" + std::strerror(errno) + ")");
      return false;
    }
    g.warnings.push_back("Prefs: " + Refusal(r) + "; kept the file as " + aside);
    // Its readable lines are now in no file but the one kept aside: they go into this save.
    if (!s.cleared)
      for (auto& [key, value] : r.values) s.changes.try_emplace(key, value);
    r.values.clear();
  }
  Values merged = s.cleared ? Values{} : std::move(r.values);
  for (auto& [key, change] : s.changes) {
    if (change)
      merged.insert_or_assign(key, *change);
    else if (auto it = merged.find(key); it != merged.end())
      merged.erase(it);
  }
  RemoveLeftTemps(dir);
  if (!WriteFile(g, dir, path, Format(merged))) return false;
  s.values = std::move(merged);
  s.changes.clear();
  s.cleared = false;
  s.loaded = true;
#ifdef __EMSCRIPTEN__
  // In the browser the folder lives in memory over IndexedDB: the sync writes the changed files
  // in one transaction, so the stored settings are the old ones or the new ones, never a mix.
  EM_ASM({ FS.syncfs(false, function(err) { if (err) console.warn('settings not stored: ' + err); }); });
#endif
  return true;
}

void Load(Guard& g) {
  Store& s = S();
  s.values.clear();
  s.changes.clear();
  s.cleared = false;
  s.loaded = true;
  const std::string dir = Directory(g), path = PathOf(g);
  // Without the lock (a read-only folder) the file is still read, but not set aside: another
  // game's save could come between the read and the move.
  FileLock lock(path);
  FileRead r = ReadStoreFile(path);
  switch (r.state) {
    case FileRead::Missing: return;
    case FileRead::Good: s.values = std::move(r.values); return;
    case FileRead::Unreadable:
      g.warnings.push_back("Prefs: could not read " + path + " (" + r.error +
                           "); using default settings for this run and leaving the file as it is");
      return;
    case FileRead::Refused: break;
  }
  std::string aside;
  const size_t kept = r.values.size();
  errno = lock.error;
  if (!lock.held() || !KeepAside(path, aside)) {
    // The file stays where it is, and every save refuses to write over it while it does.
    const std::string why = std::strerror(errno);
    g.warnings.push_back("Prefs: " + Refusal(r) + "; it could not be kept " +
                         (lock.held() ? "as " + aside + " (" + why + ")" : "aside (lock: " + why + ")") +
                         ", so this run uses the " + std::to_string(kept) + " settings that read and saves nothing over it");
    s.values = std::move(r.values);
    return;
  }
  g.warnings.push_back("Prefs: " + Refusal(r) + "; kept the file as " + aside + " and carried on with the " +
                       std::to_string(kept) + " settings that read");
  s.values = r.values;
  for (auto& [key, value] : r.values) s.changes.emplace(key, value);
  // Written back at once, so the next run starts from them too; if that fails they wait for the
  // next save.
  SaveLocked(g, dir, path);
}

Store& Loaded(Guard& g) {
  if (!S().loaded) Load(g);
  return S();
}

template <class T>
T Get(std::string_view key, T def) {
  Guard g;
  auto& v = Loaded(g).values;
  auto it = v.find(key);
  if (it == v.end()) return def;
  // A key stored with another type counts as missing: GetFloat on a stored int returns def and
  // converts nothing.
  if (auto* p = std::get_if<T>(&it->second)) return *p;
  return def;
}

void Set(std::string_view key, Value value) {
  Guard g;
  Store& s = Loaded(g);
  s.values.insert_or_assign(std::string(key), value);
  s.changes.insert_or_assign(std::string(key), std::move(value));
}

}  // namespace

namespace {
// The store's per-engine world: it applies the engine's --prefs-dir as the engine starts; an
// engine without one leaves the store where it is.
class StorageWorld : public Subsystem {
 public:
  explicit StorageWorld(Engine& e) {
    if (!e.options().prefsDir.empty()) Prefs::SetDirectory(e.options().prefsDir);
  }
};
}  // namespace

void RegisterPrefsSubsystem() {
  RegisterSubsystem({"storage", 300, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<StorageWorld>(e);
                     }});
}

void Prefs::SetDirectory(std::string dir) {
  Guard g;
  Store& s = S();
  if (dir == s.dir) return;
  s.dir = std::move(dir);
  s.loaded = false;
  s.values.clear();
  s.changes.clear();
  s.cleared = false;
}

std::string Prefs::FilePath() {
  Guard g;
  return PathOf(g);
}

int Prefs::GetInt(std::string_view key, int def) { return Get<int>(key, def); }
float Prefs::GetFloat(std::string_view key, float def) { return Get<float>(key, def); }
std::string Prefs::GetString(std::string_view key, std::string_view def) {
  return Get<std::string>(key, std::string(def));
}
void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    // It would be refused when read back, taking the file aside with it.
    Log::Warning("Prefs: refused " + FormatValue(value) + " for " + Escape(key) + ": not a finite number");
    return;
  }
  Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
  Guard g;
  auto& v = Loaded(g).values;
  return v.find(key) != v.end();
}

void Prefs::DeleteKey(std::string_view key) {
  Guard g;
  Store& s = Loaded(g);
  if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
  s.changes.insert_or_assign(std::string(key), std::nullopt);
}

void Prefs::DeleteAll() {
  Guard g;
  Store& s = Loaded(g);
  s.values.clear();
  s.changes.clear();
  s.cleared = true;
}

void Prefs::Reload() {
  // Unsaved changes are lost, because Load empties the map first.
  Guard g;
  Load(g);
}

bool Prefs::Save() {
  Guard g;
  const std::string dir = Directory(g), path = PathOf(g);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  FileLock lock(path);
  if (!lock.held()) {
    g.warnings.push_back("Prefs: could not save " + path + " (lock: " + std::strerror(lock.error) + ")");
    return false;
  }
  return SaveLocked(g, dir, path);
}

}  // namespace engine
