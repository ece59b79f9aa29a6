// Files the game writes for its developers (dumps, screenshots): all or nothing.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to `path` through a temporary file beside it, renamed over `path` only once every
// byte is written and the file closed, so a full disk leaves the old file (or none), never half of
// one. Refuses an empty path and an existing `path` that is not a regular file (a device such as
// /dev/full, a folder): renaming over those would replace them. False with `error` set.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
