// The crafted files under tests/hostile/data, read whole.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(GLOAM_SOURCE_DIR) + "/tests/hostile/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
