// The one reader for every file the game reads at run time (scenes, templates, materials,
// textures, sounds, fonts, animations, tag lists, the build list), on SDL's I/O: from content/
// on a desktop, from the package's assets on a phone.
//
// Only regular files are read (a FIFO or a device would block or never end), at most a size cap,
// and a path inside the content folder must still be inside it once symlinks are followed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// No content file comes near this; anything larger is refused before it is read.
inline constexpr size_t kMaxFileBytes = size_t{64} << 20;

bool ReadFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes = kMaxFileBytes);
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
              size_t maxBytes = kMaxFileBytes);
// Frees what the reader's library keeps per thread (its error text). Threads the library did not
// start itself, such as the scene loader's workers, call it before they end, or that memory leaks.
// Never on the main thread: there the same state holds the window and its current GL context.
void ReleaseThreadFileState();

// Whether ReadFile would open `path`; `error` says why not ("not found", "not a regular file", ...).
bool CanReadFile(const std::string& path, std::string& error);
inline bool CanReadFile(const std::string& path) {
  std::string unused;
  return CanReadFile(path, unused);
}

}  // namespace engine
