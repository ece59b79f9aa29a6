# Shared helpers for gloam targets.

# Include roots. Each library is seen by the others through a folder of its own under
# build/include/<target>/ that holds only its public headers (as links), spelled as the sources
# spell them ("physics/collider.h"); so a target sees exactly the public headers of what it links,
# and back ends (gl/, OpenAL, SDL bridges) stay private to their facility. The library's own
# sources see their whole folder under build/include-own/<target>/.
function(gloam_include_view target spelling dir)
  cmake_parse_arguments(A "WHOLE" "" "PRIVATE_HEADERS" ${ARGN})
  set(public ${CMAKE_BINARY_DIR}/include/${target})
  set(own ${CMAKE_BINARY_DIR}/include-own/${target})
  file(REMOVE_RECURSE ${public} ${own})
  file(MAKE_DIRECTORY ${own})
  file(CREATE_LINK ${dir} ${own}/${spelling} SYMBOLIC)
  if(A_WHOLE)
    file(MAKE_DIRECTORY ${public})
    file(CREATE_LINK ${dir} ${public}/${spelling} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${public})
    return()
  endif()
  file(MAKE_DIRECTORY ${public}/${spelling})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
  foreach(h ${headers})
    if(NOT h IN_LIST A_PRIVATE_HEADERS)
      file(CREATE_LINK ${dir}/${h} ${public}/${spelling}/${h} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${own} INTERFACE ${public})
endfunction()

# Component kinds are registered by an explicit list in the kinds.cpp of the folder that defines
# them. A kind defined (GLOAM_REGISTER) but missing from its folder's list would silently be
# unknown to content, so the build checks each library's sources whenever they change and stops,
# saying where to add the kind.
function(gloam_check_kinds target)
  set(paths "")
  set(lists "")
  foreach(src ${ARGN})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND paths ${path})
    get_filename_component(folder ${path} DIRECTORY)
    if(EXISTS ${folder}/kinds.cpp)
      list(APPEND lists ${folder}/kinds.cpp)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES lists)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  list(JOIN paths "\n" text)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${text}\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_kinds.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_kinds.cmake
    DEPENDS ${paths} ${lists} ${list_file} ${CMAKE_SOURCE_DIR}/cmake/check_kinds.cmake
    COMMENT "Checking that ${target}'s kinds are registered")
  add_custom_target(${target}_kinds DEPENDS ${stamp})
  add_dependencies(${target} ${target}_kinds)
endfunction()

# Links between the engine's own libraries (platform/*). Core links none of them, content and
# geometry only core; every other facility may link core, content and geometry, and a sibling only
# where this list says so (docs/architecture.md draws the same). gloam_library stops the build
# on any other link.
set(GLOAM_FACILITY_LINKS
  "gloam_navigation -> gloam_physics"  # the bake reads the colliders' shapes
  "gloam_ui -> gloam_input"            # the interface routes the input's pointers
  "gloam_host -> gloam_input"          # the host, the top of the engine, feeds and draws these,
  "gloam_host -> gloam_render"         # and pauses sound and reads the vibration setting as the
  "gloam_host -> gloam_ui"             # phone sends the app away and back
  "gloam_host -> gloam_audio"
  "gloam_host -> gloam_storage")

function(gloam_check_facility_links name)
  get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  if(NOT parent STREQUAL "${CMAKE_SOURCE_DIR}/platform")
    return()
  endif()
  foreach(dep ${ARGN})
    # Only links to another facility's library count (not helper targets such as gloam_render_gl).
    string(REGEX REPLACE "^gloam_" "" folder "${dep}")
    if(NOT dep MATCHES "^gloam_" OR NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/platform/${folder}")
      continue()
    endif()
    if(name STREQUAL "gloam_core")
      set(ok FALSE)
    elseif(name MATCHES "^gloam_(content|geometry)$")
      string(COMPARE EQUAL "${dep}" gloam_core ok)
    elseif(dep MATCHES "^gloam_(core|content|geometry)$" OR "${name} -> ${dep}" IN_LIST GLOAM_FACILITY_LINKS)
      set(ok TRUE)
    else()
      set(ok FALSE)
    endif()
    if(NOT ok)
      message(FATAL_ERROR "${name} may not link ${dep}: facilities link core, content and geometry, and "
                          "siblings only as GLOAM_FACILITY_LINKS in cmake/gloam.cmake allows")
    endif()
  endforeach()
endfunction()

# A facility or game library:
#   gloam_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [INCLUDE_AS spelling]
#                 [PRIVATE_HEADERS ...] [WHOLE_FOLDER])
# Sources are relative to the calling folder; the include spelling defaults to the folder's name.
# DEPS are what its public headers need; PRIVATE_DEPS what only its sources use. WHOLE_FOLDER
# exposes every header under the folder (the game and the light toolkit, which have no back ends).
function(gloam_library name)
  cmake_parse_arguments(A "WHOLE_FOLDER" "INCLUDE_AS" "SOURCES;DEPS;PRIVATE_DEPS;PRIVATE_HEADERS" ${ARGN})
  gloam_check_facility_links(${name} ${A_DEPS} ${A_PRIVATE_DEPS})
  add_library(${name} STATIC ${A_SOURCES})
  if(NOT A_INCLUDE_AS)
    get_filename_component(A_INCLUDE_AS ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  if(A_WHOLE_FOLDER)
    gloam_include_view(${name} ${A_INCLUDE_AS} ${CMAKE_CURRENT_SOURCE_DIR} WHOLE)
  else()
    gloam_include_view(${name} ${A_INCLUDE_AS} ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE_HEADERS ${A_PRIVATE_HEADERS})
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  target_compile_definitions(${name} PUBLIC GLOAM_DEFAULT_CONTENT_DIR="${GLOAM_CONTENT_RUN_DIR}")
  gloam_check_kinds(${name} ${A_SOURCES})
endfunction()

# Sources (relative to the calling folder) that define a coroutine as a free function: in a fuzz
# build on a compiler that cannot assemble those with the function-type check (see the top-level
# CMakeLists.txt), that one check is off for these units.
function(gloam_free_coroutines)
  if(GLOAM_FUZZ AND NOT GLOAM_FREE_COROUTINES_TAKE_THE_FUNCTION_CHECK)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -fno-sanitize=function)
  endif()
endfunction()

# The libraries a test or benchmark program links unless it names its own: the whole game.
set(GLOAM_GAME_LIBS gloam_game gloam_lights)

# Sources of a test or benchmark program may define kinds of their own; those register themselves.
function(gloam_program target)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  if(NOT A_LIBS)
    set(A_LIBS ${GLOAM_GAME_LIBS})
  endif()
  target_link_libraries(${target} PRIVATE ${A_LIBS} Threads::Threads)
  target_compile_definitions(${target} PRIVATE GLOAM_PROGRAM_KINDS=1)
  add_dependencies(${target} gloam_content_files)
endfunction()

# The registration a test program's main calls: the whole game's, or (for programs that link only
# core and content) the content layer's.
function(gloam_test_main target)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  set(reg register_game.cpp)
  if(A_LIBS AND NOT gloam_game IN_LIST A_LIBS)
    set(reg register_content.cpp)
  endif()
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
                                   ${CMAKE_SOURCE_DIR}/tests/support/${reg})
endfunction()

# A GoogleTest executable with the test support library:
# gloam_test(name SOURCES ... [LIBS ...] [LABELS ...])
function(gloam_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LABELS;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # `if (x) EXPECT_EQ(...);` is unambiguous; the warning is about the macro's own if/else.
  target_compile_options(${name} PRIVATE -Wno-dangling-else)
  target_link_libraries(${name} PRIVATE gloam_test_support GTest::gtest GTest::gmock)
  gloam_program(${name} LIBS ${A_LIBS})
  gloam_test_main(${name} LIBS ${A_LIBS})
  include(GoogleTest)
  if(A_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${A_LABELS}" TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# A Google Benchmark executable over the whole game: gloam_bench(name SOURCES ...)
function(gloam_bench name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/bench/support/register.cpp)
  target_link_libraries(${name} PRIVATE benchmark::benchmark gloam_bench_support)
  gloam_program(${name})
endfunction()

# A GoogleTest program that needs a display: ctest runs it inside xvfb-run on Mesa's software
# rasteriser. gloam_window_test(name SOURCES ...)
function(gloam_window_test name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # `if (x) EXPECT_EQ(...);` is unambiguous; the warning is about the macro's own if/else.
  target_compile_options(${name} PRIVATE -Wno-dangling-else)
  target_link_libraries(${name} PRIVATE gloam_test_support gloam_host GTest::gtest GTest::gmock)
  gloam_program(${name})
  gloam_test_main(${name})
  find_program(GLOAM_XVFB_RUN xvfb-run)
  if(GLOAM_XVFB_RUN)
    # -noreset: the server otherwise resets when a test closes its last window, and a window
    # opened in that moment finds no display.
    add_test(NAME ${name} COMMAND ${GLOAM_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset"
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
  if(EMSCRIPTEN)  # run by Node at build time, writing real files; the headers the prefix holds
    target_link_options(${tool} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
    target_include_directories(${tool} SYSTEM PRIVATE ${GLOAM_WEB_PREFIX}/include)
  endif()
  set(stamp ${GLOAM_CONTENT_DIR}/${folder}/.generated)
  add_custom_command(OUTPUT ${stamp} COMMAND ${tool} ${GLOAM_CONTENT_DIR}/${folder} DEPENDS ${tool}
                     COMMENT "Generating ${folder}")
  add_custom_target(${tool}_run DEPENDS ${stamp})
  add_dependencies(gloam_content_files ${tool}_run)
endfunction()
