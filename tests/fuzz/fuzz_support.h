// What every fuzz target shares: a headless engine over the content folder, set up once, with
// the terminal log off (each refused input logs, and printing would be most of the time spent).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::fuzz {

void Setup();
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace engine::fuzz
