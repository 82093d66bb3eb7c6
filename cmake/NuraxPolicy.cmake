# Common policy for every target of the project: language level, warnings,
# sanitizers, and a compiler cache that a fresh clone in another folder can hit.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(NURAX_WERROR "Treat warnings as errors (on in the dev, asan and tsan presets and in CI)" OFF)
set(NURAX_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. address,undefined)")
option(NURAX_FUZZ "Build the libFuzzer targets of fuzz/ (clang): the layers' libraries get the fuzzer's coverage" OFF)

option(NURAX_PCH "Precompile the standard, Boost and GoogleTest headers most files include, once per large target" OFF)
# Most of a file's compile time here is spent reading these headers.
set(NURAX_PCH_HEADERS <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional> <string> <vector>
    <boost/make_shared.hpp> <boost/shared_ptr.hpp>)

find_program(NURAX_CCACHE ccache)
if(NURAX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # base_dir makes the absolute paths on the command line relative before
  # hashing and hash_dir=false keeps the build folder out of the hash, so a
  # clone in another folder reuses what a developer's build put in the cache.
  # The depend mode takes a file's headers from the compiler's dependency
  # output instead of running the preprocessor once more on every miss.
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,pch_defines,time_macros
      ${NURAX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

function(nurax_apply_policy target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers
    -Wconversion -Wsign-conversion -Wold-style-cast -Wsuggest-override -Woverloaded-virtual
    -Wimplicit-fallthrough)
  # Clang (the asan preset) has no "local" level of -Wshadow. GCC's
  # -Wnull-dereference, active only when optimising, reports paths through
  # libstdc++'s own stream buffers and shared pointers that cannot be taken;
  # Clang's, which gates the tests, reports no such paths.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
    # GCC 12 reports a memcpy of 2^63 bytes that "may overlap" inside libstdc++ wherever it inlines a literal put
    # before a temporary string ("'" + name()): its own false alarm (GCC bug 105651), landing on a different few
    # of the many such lines as inlining changes, so no rewrite of them keeps it away. The tests' address
    # sanitizer catches a real overlapping copy when it runs.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wnull-dereference)
  endif()
  # Crash reports find a frame's function and parameters through the table of address ranges, which Clang leaves
  # out unless asked.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -gdwarf-aranges)
  endif()
  if(NURAX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(NURAX_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=${NURAX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=${NURAX_SANITIZE})
  endif()
  if(NURAX_FUZZ AND target MATCHES "^nurax_")
    # Coverage for libFuzzer in the code the fuzz programs reach; only they link its driver, and the tests that
    # share these libraries find the coverage hooks' defaults in the sanitizer runtime.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Test code calls into the optimised layers; unoptimised, it compiles in about half the time.
set(NURAX_TEST_COMPILE_OPTIONS -O0)

# nurax_precompile_headers(<target> <source count> [TESTS])
# With NURAX_PCH, a target of at least eight sources reads the common headers
# (with TESTS, GoogleTest's too) from a precompiled header; for fewer sources
# it costs more than it saves. The layers share one header and the test
# programs another: the targets of each kind compile with the same options,
# and making a header costs as much as compiling a few files.
function(nurax_precompile_headers target count)
  if(NOT NURAX_PCH OR count LESS 8)
    return()
  endif()
  if(ARGN STREQUAL "TESTS")
    set(_host test_common_headers)
  else()
    set(_host nurax_common_headers)
  endif()
  if(NOT TARGET ${_host})
    set(_source ${PROJECT_BINARY_DIR}/common_headers/${_host}.cpp)
    file(CONFIGURE OUTPUT ${_source} CONTENT "// Makes the precompiled header that ${_host} names.\n")
    add_library(${_host} OBJECT ${_source})
    nurax_apply_policy(${_host})
    set(_headers ${NURAX_PCH_HEADERS})
    if(ARGN STREQUAL "TESTS")
      list(APPEND _headers <gtest/gtest.h> <gmock/gmock.h>)
      target_link_libraries(${_host} PRIVATE GTest::gtest GTest::gmock)
      target_compile_options(${_host} PRIVATE ${NURAX_TEST_COMPILE_OPTIONS})
    endif()
    # Every source is C++.
    target_precompile_headers(${_host} PRIVATE ${_headers})
    # The compiler cache takes a precompiled header by its contents, not its time stamp.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${_host} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_host})
endfunction()
