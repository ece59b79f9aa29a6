// The settings store: an in-memory map behind a text file of `key type value` lines, saved by
// writing a temp file, syncing it and renaming it over the old one.
#include "storage/prefs.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <variant>
#include <vector>

#include "core/engine.h"
#include "core/log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
// Keeps settings in one process-wide map and carries them to and from a text file. Each public
// call holds a Guard, which locks the store, and the first one that needs values makes Loaded
// parse the file. Setters and deletes change only the map; Save writes all of it to a temp file
// and renames that over the old one. A file that does not parse is moved aside, and one that
// cannot be read blocks Save until the next load. Helpers that take a Guard& rely on the caller's
// lock and must not make another, since std::mutex is not recursive.
constexpr const char* kFileName = "prefs.txt";
// Save indexes this with Value::index(), so the order must match the types in the variant.
constexpr const char* kTypeNames[] = {"int", "float", "string"};

struct Store {
  std::mutex mutex;
  std::string dir;  // as set; empty = platform default
  std::string defaultDir;
  // False makes the next access read the file; SetDirectory clears it.
  bool loaded = false;
  // The file is there but could not be read (permissions, too many open files): it may hold the
  // player's settings, so this run neither moves it nor saves over it.
  std::string unreadable;
  // std::less<> lets find take a string_view without building a string, and the sorted order gives
  // Save a stable line order.
  std::map<std::string, Value, std::less<>> values;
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

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    // Escape never leaves these bytes raw, so finding one means the text is damaged.
    if (c <= 0x20 || c == 0x7F) return false;
    if (c != '%') {
      out += char(c);
      continue;
    }
    // Two digits must follow: in "a%4" the '%' is at 1, and 1 + 2 reaches the size of 3.
    if (i + 2 >= s.size()) return false;
    int hi = digit(s[i + 1]), lo = digit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    // %41 gives 4 * 16 + 1 = 65, the letter A.
    out += char(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string FormatValue(const Value& v) {
  char buf[64];
  // 64 bytes hold any int and the shortest form of any float, so the error code of to_chars is not
  // looked at. It also ignores the locale, so the decimal sign is always a point.
  if (auto* i = std::get_if<int>(&v)) return std::string(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr);
  // Shortest text that reads back as the same float.
  if (auto* f = std::get_if<float>(&v)) return std::string(buf, std::to_chars(buf, buf + sizeof buf, *f).ptr);
  return Escape(std::get<std::string>(v));
}

bool ParseLine(std::string_view line, std::string& key, Value& value) {
  // Escaped keys and values hold no spaces, so a line has exactly two. "vol float 0.5" has them at
  // 3 and 9, which gives "vol", "float" and "0.5". An empty string value leaves the line ending in
  // its second space.
  size_t a = line.find(' ');
  if (a == std::string_view::npos) return false;
  size_t b = line.find(' ', a + 1);
  if (b == std::string_view::npos) return false;
  std::string_view k = line.substr(0, a), type = line.substr(a + 1, b - a - 1), v = line.substr(b + 1);
  if (v.find(' ') != std::string_view::npos || !Unescape(k, key)) return false;
  const char* end = v.data() + v.size();
  if (type == "int") {
    int i = 0;
    auto r = std::from_chars(v.data(), end, i);
    // The whole text must be a number: "12x" stops before the end, and a value too large for an
    // int sets ec.
    if (v.empty() || r.ec != std::errc() || r.ptr != end) return false;
    value = i;
  } else if (type == "float") {
    float f = 0;
    auto r = std::from_chars(v.data(), end, f);
    if (v.empty() || r.ec != std::errc() || r.ptr != end) return false;
    value = f;
  } else if (type == "string") {
    std::string s;
    if (!Unescape(v, s)) return false;
    value = std::move(s);
  } else {
    return false;
  }
  return true;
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

bool ReadAll(const std::string& path, std::string& out, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept before close, which may change errno.
      err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

// Moves a file that failed to parse out of the way without replacing one kept before:
// prefs.txt.broken, then prefs.txt.broken.1, .2, ...
bool KeepAside(const std::string& path, std::string& aside) {
  for (int i = 0; i < 1000; ++i) {
    aside = path + ".broken" + (i ? "." + std::to_string(i) : "");
    // link fails when the new name exists, so it cannot replace a file kept earlier, as a plain
    // rename would. Removing the old name then completes the move.
    if (::link(path.c_str(), aside.c_str()) == 0) return ::unlink(path.c_str()) == 0;
    if (errno == EEXIST) continue;
    // Some file systems have no hard links: a rename onto a name still free does the same.
    std::error_code ec;
    if (std::filesystem::exists(aside, ec)) continue;
    return std::rename(path.c_str(), aside.c_str()) == 0;
  }
  // All 1000 names are taken; Load prints errno, so it has to hold a fitting reason.
  errno = EEXIST;
  return false;
}

void Load(Guard& g) {
  Store& s = S();
  s.values.clear();
  // Set before the read, so a load that fails is not tried again at every access.
  s.loaded = true;
  s.unreadable.clear();
  std::string path = PathOf(g), text;
  int err = 0;
  if (!ReadAll(path, text, err)) {
    if (err == ENOENT || err == ENOTDIR) return;  // first run
    s.unreadable = std::strerror(err);
    g.warnings.push_back("Prefs: could not read " + path + " (" + s.unreadable +
                         "); using default settings for this run and leaving the file as it is");
    return;
  }
  std::string problem;
  size_t lineNo = 0, pos = 0;
  while (pos < text.size() && problem.empty()) {
    size_t nl = text.find('\n', pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    // The last line may lack its newline; pos then goes to the end and stops the loop.
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    // Accepts files saved with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The blank test comes first and also catches empty lines, so line[0] exists when it is read.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') continue;
    std::string key;
    Value v;
    // When a key appears twice, the later line wins.
    if (ParseLine(line, key, v))
      s.values[std::move(key)] = std::move(v);
    else
      problem = "line " + std::to_string(lineNo) + " does not parse";
  }
  if (problem.empty()) return;
  // One bad line discards the lines read before it too, so the program starts from defaults and
  // not from half a file.
  s.values.clear();
  std::string aside;
  if (KeepAside(path, aside))
    g.warnings.push_back("Prefs: " + path + " is unreadable (" + problem + "); kept it as " + aside +
                         " and started with empty settings");
  else
    g.warnings.push_back("Prefs: " + path + " is unreadable (" + problem + ") and could not be moved to " +
                         aside + " (" + std::strerror(errno) + "); started with empty settings");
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
  auto& v = Loaded(g).values;
  // Overwriting may also change the type, since the whole variant is replaced.
  auto it = v.find(key);
  if (it == v.end())
    v.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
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

}  // namespace

// Applies the engine's --prefs-dir; an engine without one leaves the store where it is.
void RegisterPrefsSubsystem() {
  RegisterSubsystem({"storage", [](Engine& e) -> std::unique_ptr<Subsystem> {
                       if (!e.options().prefsDir.empty()) Prefs::SetDirectory(e.options().prefsDir);
                       // There is no object to keep: the factory runs only for its effect on the
                       // store.
                       return nullptr;
                     }});
}

void Prefs::SetDirectory(std::string dir) {
  Guard g;
  Store& s = S();
  // Naming the same folder again keeps the loaded values and unsaved changes; another folder drops
  // them, and the next access reads its file.
  if (dir == s.dir) return;
  s.dir = std::move(dir);
  s.loaded = false;
  s.values.clear();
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
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
  Guard g;
  auto& v = Loaded(g).values;
  return v.find(key) != v.end();
}

void Prefs::DeleteKey(std::string_view key) {
  Guard g;
  auto& v = Loaded(g).values;
  if (auto it = v.find(key); it != v.end()) v.erase(it);
}

void Prefs::DeleteAll() {
  Guard g;
  Loaded(g).values.clear();
}

void Prefs::Reload() {
  // Unsaved changes are lost, because Load empties the map first.
  Guard g;
  Load(g);
}

bool Prefs::Save() {
  Guard g;
  Store& s = Loaded(g);  // never write over a file we have not read
  if (!s.unreadable.empty()) {
    g.warnings.push_back("Prefs: not saving over " + PathOf(g) + ", which could not be read (" + s.unreadable + ")");
    return false;
  }
  std::string dir = Directory(g), path = PathOf(g), tmp = path + ".tmp";
  std::string text = "# gloam settings: key type value\n";
  for (auto& [key, value] : s.values)
    text += Escape(key) + ' ' + kTypeNames[value.index()] + ' ' + FormatValue(value) + '\n';

  auto fail = [&](const char* what) {
    // The message is built before the unlink below, which could change errno.
    g.warnings.push_back("Prefs: could not save " + path + " (" + what + ": " + std::strerror(errno) + ")");
    ::unlink(tmp.c_str());
    return false;
  };
  std::error_code ec;
  // An error here is not reported, since the open that follows fails and gives the reason.
  std::filesystem::create_directories(dir, ec);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  // The data must be on disk before the rename; otherwise a crash could leave the real name on an
  // empty or partial file.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int saved = errno;
  // close can report a late write error. Its errno is taken only when the earlier steps went well,
  // so the first failure is the one named.
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  errno = saved;
  if (!ok) return fail("write");
  // The temp file lies beside the target, so the rename stays on one file system and replaces the
  // old file in a single step.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
  // The rename itself reaches the disk only once the folder is synced.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is not a failure, as the new file is already in place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace engine
