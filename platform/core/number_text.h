// Floats to and from text, the same on every target: std::from_chars / to_chars where the library
// has their float forms, else strtof / printf (the browser build's libc++ lacks them; its C library
// always works in the "C" locale). Reading takes a whole token: no leading space, '+' or hex.
#pragma once
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

// True when all of `s` is one number; `out` holds it then.
inline bool FloatFromText(std::string_view s, float& out) {
  if (s.empty()) return false;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
  const char c = s[0];
  if (!(c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'n' || c == 'I' || c == 'N')) return false;
  if (s.find_first_of("xX") != std::string_view::npos) return false;
  const std::string z(s);
  char* end = nullptr;
  out = std::strtof(z.c_str(), &end);
  return end == z.c_str() + z.size();
#else
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
#endif
}

inline bool DoubleFromText(std::string_view s, double& out) {
  if (s.empty()) return false;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
  const char c = s[0];
  if (!(c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'n' || c == 'I' || c == 'N')) return false;
  if (s.find_first_of("xX") != std::string_view::npos) return false;
  const std::string z(s);
  char* end = nullptr;
  out = std::strtod(z.c_str(), &end);
  return end == z.c_str() + z.size();
#else
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
#endif
}

// std::from_chars for a float, with its result (the end reached, out of range), on every target.
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
  std::from_chars_result r{first, std::errc::invalid_argument};
  const std::string_view s(first, static_cast<size_t>(last - first));
  if (s.empty() || s[0] == ' ' || s[0] == '+' || s[0] == '\t' || s.find_first_of("xX") != std::string_view::npos)
    return r;
  const std::string z(s);
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(z.c_str(), &end);
  if (end == z.c_str()) return r;
  r.ptr = first + (end - z.c_str());
  r.ec = errno == ERANGE ? std::errc::result_out_of_range : std::errc();
  if (r.ec == std::errc()) out = v;
  return r;
#else
  return std::from_chars(first, last, out);
#endif
}

// The shortest text that reads back as the same number. Without the library's float forms, the
// fewest %g digits that read back the same (the browser build's libc++ lacks them).
inline std::string FloatToText(float v) {
  char buf[48];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
  int n = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
#else
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
#endif
}

inline std::string DoubleToText(double v) {
  char buf[48];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
  int n = 0;
  for (int digits = 1; digits <= 17; ++digits) {
    n = std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
#else
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
#endif
}

}  // namespace engine
