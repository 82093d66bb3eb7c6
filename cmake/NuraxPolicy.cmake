# Common policy for every target of the project: language level, warnings,
# sanitizers, and a compiler cache that a fresh clone in another folder can hit.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(NURAX_WERROR "Treat warnings as errors (on in the dev, asan and fuzz presets and in CI)" OFF)
set(NURAX_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. address,undefined)")
option(NURAX_FUZZ "Build the libFuzzer targets of fuzz/ (clang): every target gets the fuzzer's coverage" OFF)

find_program(NURAX_CCACHE ccache)
if(NURAX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # base_dir makes the absolute paths on the command line relative before
  # hashing and hash_dir=false keeps the build folder out of the hash, so a
  # clone in another folder reuses what a developer's build put in the cache.
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime
      ${NURAX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

function(nurax_apply_policy target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers
    -Wconversion -Wsign-conversion -Wold-style-cast -Wsuggest-override -Woverloaded-virtual
    -Wimplicit-fallthrough -Wnull-dereference)
  # Clang (the fuzz preset) has no "local" level of -Wshadow.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(NURAX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(NURAX_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=${NURAX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=${NURAX_SANITIZE})
    # GCC's thread-sanitizer instrumentation makes -Wnull-dereference report
    # libstdc++'s own stream buffers; the other builds keep the check.
    if(NURAX_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-null-dereference)
    endif()
  endif()
  if(NURAX_FUZZ)
    # Coverage for libFuzzer; only the fuzz programs link its driver.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
