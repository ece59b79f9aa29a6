// The run-time file reader on SDL_RWops.
#include "content/files.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "content/codecs.h"

#ifndef __ANDROID__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// Reads whole files into memory through an SDL_RWops stream, with a size cap and an error text for
// each refusal. On a desktop, `Open` resolves the path, checks the opened descriptor and wraps it
// in a stream whose callbacks are the Fd functions; on Android SDL opens the asset itself.
// `ReadAll` drains either kind of stream in chunks, and both `ReadFile` overloads are thin calls
// to it. `CanReadFile` stops after `Open`, so it reads no content.
std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

#ifndef __ANDROID__

int Fd(SDL_RWops* rw) { return static_cast<int>(reinterpret_cast<intptr_t>(rw->hidden.unknown.data1)); }

Sint64 SDLCALL FdSize(SDL_RWops* rw) {
  struct stat st;
  return fstat(Fd(rw), &st) == 0 ? static_cast<Sint64>(st.st_size) : -1;
}
// SDL_SetError returns -1, so a failed seek reaches the caller as SDL's usual failure value.
Sint64 SDLCALL FdSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  const int how = whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END;
  const off_t at = lseek(Fd(rw), static_cast<off_t>(offset), how);
  if (at < 0) return SDL_SetError("seek failed: %s", std::strerror(errno));
  return at;
}
// Keeps calling read() until the request is filled, the file ends or an error occurs, since one
// read() may return less than asked. The result counts whole items: with size 4, count 3 and 10
// bytes left, it returns 2.
size_t SDLCALL FdRead(SDL_RWops* rw, void* data, size_t size, size_t count) {
  if (size == 0 || count == 0) return 0;
  const size_t want = size * count;
  size_t got = 0;
  auto* p = static_cast<char*>(data);
  while (got < want) {
    const ssize_t n = read(Fd(rw), p + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SDL_SetError("read failed: %s", std::strerror(errno));
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got / size;
}
size_t SDLCALL FdWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("content files are read-only");
  return 0;
}
int SDLCALL FdClose(SDL_RWops* rw) {
  close(Fd(rw));
  SDL_FreeRW(rw);
  return 0;
}

// The path with symlinks resolved; empty when it cannot be, with `why` saying so (a missing file,
// a symlink loop, a folder on the way that may not be entered).
std::string RealPath(const std::string& path, std::string* why = nullptr) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  if (why) *why = errno == ENOENT || errno == ENOTDIR ? "not found" : std::string("cannot be opened: ") + std::strerror(errno);
  return {};
}

// Whether `path` is spelled as a file inside the content folder (so its target must be too).
bool SpelledInsideContent(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The comparison is on spelling alone: `content/../x` normalises to a sibling of the folder and
  // gives false. A trailing slash on the folder leaves an empty last element, where the loop below
  // stops. `content/.` still counts as inside, and `Open` turns it away later.
  const fs::path dir = fs::absolute(ContentDir(), ec).lexically_normal();
  const fs::path file = fs::absolute(path, ec).lexically_normal();
  if (ec) return false;
  auto d = dir.begin(), f = file.begin();
  for (; d != dir.end() && !d->empty(); ++d, ++f)
    if (f == file.end() || *f != *d) return false;
  return f != file.end();
}

// Opens a regular file for reading without blocking on FIFOs or devices.
SDL_RWops* Open(const std::string& path, std::string& error, size_t maxBytes) {
  std::string target = path;
  if (SpelledInsideContent(path)) {
    target = RealPath(path, &error);
    const std::string root = RealPath(ContentDir());
    if (target.empty()) return nullptr;
    if (!root.empty() && target == root) return error = "is a folder, not a file", nullptr;  // "." and the like
    // The prefix must be followed by a slash; otherwise `/g/content2/a` would pass for a file
    // under `/g/content`.
    if (root.empty() || target.compare(0, root.size(), root) != 0 || target.size() <= root.size() ||
        target[root.size()] != '/')
      return error = "leads outside the content folder (through a symlink)", nullptr;
  }
  // O_NONBLOCK lets open() return at once on a FIFO with no writer, and O_NOCTTY keeps a terminal
  // device from becoming the controlling one. The kind of file is checked after opening, on the
  // descriptor itself.
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    error = e == ENOENT ? "not found" : std::string("cannot be opened: ") + std::strerror(e);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    close(fd);
    return nullptr;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "is larger than " + Megabytes(maxBytes);
    close(fd);
    return nullptr;
  }
  // Non-blocking mode was needed only for the open; the stream reads in blocking mode.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    close(fd);
    return error = "out of memory", nullptr;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  // The descriptor itself is stored in the pointer field, not an address. From here the stream
  // owns it, and `FdClose` releases both.
  rw->hidden.unknown.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
  rw->size = FdSize;
  rw->seek = FdSeek;
  rw->read = FdRead;
  rw->write = FdWrite;
  rw->close = FdClose;
  return rw;
}

#else

// The package's assets: relative paths are read from inside the APK by SDL.
SDL_RWops* Open(const std::string& path, std::string& error, size_t) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) error = "not found";
  return rw;
}

#endif

template <class Buffer>
bool ReadAll(const std::string& path, Buffer& out, std::string& error, size_t maxBytes) {
  out.clear();
  SDL_RWops* rw = Open(path, error, maxBytes);
  if (!rw) return false;
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) {
    SDL_RWclose(rw);
    return error = "is larger than " + Megabytes(maxBytes), false;
  }
  if (size > 0) out.reserve(static_cast<size_t>(size));
  char chunk[16384];
  for (;;) {
    // A read of 0 bytes can mean the end or a failure, and only SDL's error text tells them apart.
    // Text left by an earlier call would make a normal end look like a failure, so it is cleared
    // before each read.
    SDL_ClearError();
    const size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
    if (n == 0) {
      const char* why = SDL_GetError();
      if (why && *why) {
        SDL_RWclose(rw);
        return error = why, false;
      }
      break;
    }
    if (out.size() + n > maxBytes) {  // it grew while being read
      SDL_RWclose(rw);
      return error = "is larger than " + Megabytes(maxBytes), false;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  SDL_RWclose(rw);
  return true;
}

}  // namespace

bool ReadFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
  return ReadAll(path, out, error, maxBytes);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error, size_t maxBytes) {
  return ReadAll(path, out, error, maxBytes);
}

void ReleaseThreadFileState() { SDL_TLSCleanup(); }

// Applies the default cap, so a `ReadFile` call with a smaller `maxBytes` can still refuse a file
// accepted here.
bool CanReadFile(const std::string& path, std::string& error) {
  SDL_RWops* rw = Open(path, error, kMaxFileBytes);
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

}  // namespace engine
