/*
 * A single function checks the target, fills a temporary and moves it into place. From the open
 * onward, each failure reports the system's reason, and once the temporary is open it also tries
 * to remove it first.
 */
#include "core/file_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  if (path.empty()) return error = "no file name given", false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return error = "'" + path + "' " + (S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file"), false;
  // Unique per process and per call: two writers of one file never share a temporary.
  static std::atomic<unsigned> counter{0};
  // Being in the target's folder keeps both names on one file system, which rename needs. In
  // process 41 the first call for "a.txt" uses "a.txt.tmp-41-0".
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return error = "cannot write '" + path + "': " + std::strerror(errno), false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  // Saved at once, since fclose and remove may change errno before the message is built.
  int why = errno;
  const bool closed = std::fclose(f) == 0;
  if (written && !closed) why = errno;
  if (!written || !closed) {
    std::remove(tmp.c_str());
    return error = "cannot write '" + path + "': " + std::strerror(why), false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    why = errno;
    std::remove(tmp.c_str());
    return error = "cannot write '" + path + "': " + std::strerror(why), false;
  }
  return true;
}

}  // namespace engine
