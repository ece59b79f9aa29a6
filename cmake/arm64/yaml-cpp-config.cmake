# The arm64 yaml-cpp library with the architecture-independent headers (see toolchain-arm64.cmake).
find_library(GLOAM_ARM64_YAML_CPP NAMES yaml-cpp libyaml-cpp.so.0.7 PATHS /usr/lib/aarch64-linux-gnu NO_DEFAULT_PATH REQUIRED)
if(NOT TARGET yaml-cpp)
  add_library(yaml-cpp SHARED IMPORTED)
  set_target_properties(yaml-cpp PROPERTIES IMPORTED_LOCATION ${GLOAM_ARM64_YAML_CPP})
endif()
set(yaml-cpp_FOUND TRUE)
