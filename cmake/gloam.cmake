# Shared helpers for gloam targets.

# Every module that registers component kinds through static registrars must be linked whole,
# or the linker drops the registrars. Modules add themselves to this list.
set_property(GLOBAL PROPERTY GLOAM_MODULES "")

function(gloam_module name)
  set_property(GLOBAL APPEND PROPERTY GLOAM_MODULES ${name})
endfunction()

# Links every registered module into `target`, whole-archive, plus `extra` libraries.
# (The archives come whole before the objects, then again as targets for their own dependencies.)
function(gloam_link_all target)
  get_property(mods GLOBAL PROPERTY GLOAM_MODULES)
  set(files "")
  foreach(m ${mods})
    list(APPEND files "$<TARGET_FILE:${m}>")
  endforeach()
  list(JOIN files " " joined)
  target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive ${joined} -Wl,--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${mods})
  add_dependencies(${target} ${mods})
endfunction()

# A facility or game library: gloam_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Sources are relative to the calling folder. Registers the library as a module (linked whole).
function(gloam_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  target_compile_definitions(${name} PUBLIC GLOAM_DEFAULT_CONTENT_DIR="${GLOAM_CONTENT_DIR}")
  gloam_module(${name})
endfunction()

# A GoogleTest executable linked with every module and the test support library:
# gloam_test(name SOURCES ... [LABELS ...])
function(gloam_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE gloam_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gloam_link_all(${name})
  add_dependencies(${name} gloam_content_files)
  include(GoogleTest)
  if(A_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${A_LABELS}" TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# A Google Benchmark executable linked with every module: gloam_bench(name SOURCES ...)
function(gloam_bench name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark Threads::Threads)
  if(TARGET gloam_bench_support)
    target_link_libraries(${name} PRIVATE gloam_bench_support)
  endif()
  gloam_link_all(${name})
  add_dependencies(${name} gloam_content_files)
endfunction()

# A GoogleTest program that needs a display: ctest runs it inside xvfb-run on Mesa's software
# rasteriser. gloam_window_test(name SOURCES ...)
function(gloam_window_test name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE gloam_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gloam_link_all(${name})
  add_dependencies(${name} gloam_content_files)
  find_program(GLOAM_XVFB_RUN xvfb-run)
  if(GLOAM_XVFB_RUN)
    add_test(NAME ${name} COMMAND ${GLOAM_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                                  env LIBGL_ALWAYS_SOFTWARE=1 $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}>)
  endif()
  # xvfb-run -a can hand two concurrent runs the same display, and the first to finish takes it
  # away from the other: window tests take turns.
  set_tests_properties(${name} PROPERTIES LABELS window TIMEOUT 600 RESOURCE_LOCK xvfb)
  if(GLOAM_SANITIZE)
    # Mesa's drivers keep allocations until exit; leak reports there are not ours.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()

# A content generator: builds `tool` from SOURCES and runs it at build time to fill
# ${GLOAM_CONTENT_DIR}/<folder> (the tool writes <folder>/.generated when done).
# gloam_content_generator(tool folder SOURCES ...)
function(gloam_content_generator tool folder)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_executable(${tool} ${A_SOURCES})
  target_compile_options(${tool} PRIVATE -O2)
  set(stamp ${GLOAM_CONTENT_DIR}/${folder}/.generated)
  add_custom_command(OUTPUT ${stamp} COMMAND ${tool} ${GLOAM_CONTENT_DIR}/${folder} DEPENDS ${tool}
                     COMMENT "Generating ${folder}")
  add_custom_target(${tool}_run DEPENDS ${stamp})
  add_dependencies(gloam_content_files ${tool}_run)
endfunction()
