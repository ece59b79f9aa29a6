# The browser build: Debian's Emscripten with the libraries scripts/web-libs builds from Debian's
# source packages into its cache (scripts/setup --web). Programs built here (the content
# generators) run under Node with the real file system.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/web-libs --print-prefix
                OUTPUT_VARIABLE GLOAM_WEB_PREFIX ERROR_VARIABLE GLOAM_WEB_ERR OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${GLOAM_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "the browser build's libraries are not built (${GLOAM_WEB_PREFIX}${GLOAM_WEB_ERR}): run scripts/setup --web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${GLOAM_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${GLOAM_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${GLOAM_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# pkg-config's paths are the prefix's own: no sysroot to prepend.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Node 20 fetches a program's wasm by path unless told not to.
find_program(GLOAM_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GLOAM_NODE};--no-experimental-fetch)
set(GLOAM_RUN_PREFIX "${GLOAM_NODE} --no-experimental-fetch ")
# Emscripten's sysroot carries a config of its own for SDL2 that pulls in its downloading port.
set(SDL2_DIR ${GLOAM_WEB_PREFIX}/lib/cmake/SDL2 CACHE PATH "" FORCE)
