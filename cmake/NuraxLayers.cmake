# One static library per layer of src/, one test program per layer of tests/,
# one program per benchmark file of bench/. Adding any of them is one line.

# The sources of a layer's folder: its files and, unless FLAT, those of its
# sub-folders, leaving out sub-folders that are layers of their own.
function(_nurax_layer_sources out root dir flat)
  if(flat)
    file(GLOB _sources CONFIGURE_DEPENDS ${root}/${dir}/*.cpp)
  else()
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${root}/${dir}/*.cpp)
    get_property(_layers GLOBAL PROPERTY NURAX_LAYERS)
    foreach(_other IN LISTS _layers)
      get_property(_odir GLOBAL PROPERTY NURAX_LAYER_DIR_${_other})
      # Only a sub-folder of this layer's folder can be another layer's.
      string(FIND "${_odir}/" "${dir}/" _at)
      if(NOT _odir STREQUAL dir AND _at EQUAL 0)
        list(FILTER _sources EXCLUDE REGEX "^${root}/${_odir}/")
      endif()
    endforeach()
  endif()
  set(${out} ${_sources} PARENT_SCOPE)
endfunction()

# Xlib's macros (None, Status, ButtonPress, DisplayWidth, ...) break the files a unity build puts after a file
# that includes it: such a file is compiled on its own (in the folder where the target was made, which holds
# its sources' properties).
function(_nurax_compile_xlib_alone target sources)
  foreach(_source IN LISTS sources)
    file(STRINGS ${_source} _xlib REGEX "^#include <X11/" LIMIT_COUNT 1)
    if(_xlib)
      set_property(SOURCE ${_source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Sources are gathered once every layer is declared, so that a parent folder
# knows which of its sub-folders are layers of their own.
function(_nurax_finish_layer name)
  get_property(_dir GLOBAL PROPERTY NURAX_LAYER_DIR_${name})
  get_property(_flat GLOBAL PROPERTY NURAX_LAYER_FLAT_${name})
  _nurax_layer_sources(_sources ${PROJECT_SOURCE_DIR}/src ${_dir} "${_flat}")
  if(NOT _sources)
    message(FATAL_ERROR "Layer ${name} has no sources in src/${_dir}")
  endif()
  _nurax_compile_xlib_alone(nurax_${name} "${_sources}")
  target_sources(nurax_${name} PRIVATE ${_sources})
  list(LENGTH _sources _count)
  nurax_precompile_headers(nurax_${name} ${_count})
endfunction()

function(_nurax_finish_tests name)
  get_property(_dir GLOBAL PROPERTY NURAX_LAYER_DIR_${name})
  get_property(_flat GLOBAL PROPERTY NURAX_LAYER_FLAT_${name})
  _nurax_layer_sources(_sources ${PROJECT_SOURCE_DIR}/tests ${_dir} "${_flat}")
  if(NOT _sources)
    return()
  endif()
  get_property(_extra GLOBAL PROPERTY NURAX_TEST_SOURCES_${name})
  list(TRANSFORM _extra PREPEND ${PROJECT_SOURCE_DIR}/tests/)
  list(APPEND _sources ${_extra})
  get_property(_libs GLOBAL PROPERTY NURAX_TEST_LIBS_${name})
  get_property(_timeout GLOBAL PROPERTY NURAX_TEST_TIMEOUT_${name})
  set(_properties ENVIRONMENT "NURAX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(_timeout)
    list(APPEND _properties TIMEOUT ${_timeout})
  endif()
  # Every test program ignores the system libraries' lifetime allocations and keeps the per-user folders in a
  # folder of its own.
  set(_own_user_folders ${PROJECT_SOURCE_DIR}/tests/testkit/own_user_folders.cpp)
  set_property(SOURCE ${_own_user_folders} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  add_executable(test_${name} ${_sources} ${PROJECT_SOURCE_DIR}/tests/leak_checks/third_party_leaks.cpp
                 ${_own_user_folders})
  _nurax_compile_xlib_alone(test_${name} "${_sources}")
  target_link_libraries(test_${name} PRIVATE nurax_${name} nurax_testkit
                        GTest::gtest_main GTest::gmock ${_libs})
  nurax_apply_policy(test_${name})
  target_compile_options(test_${name} PRIVATE ${NURAX_TEST_COMPILE_OPTIONS})
  list(LENGTH _sources _count)
  nurax_precompile_headers(test_${name} ${_count} TESTS)
  get_property(_split GLOBAL PROPERTY NURAX_TEST_SPLIT_${name})
  get_property(_display_wide GLOBAL PROPERTY NURAX_TEST_DISPLAY_WIDE_${name})
  _nurax_add_suite_tests(test_${name} ${name} "${_split}" "${_display_wide}" "${_properties}")
endfunction()

# Registers the program's suites with ctest when ctest runs (the program lists its tests then, as
# gtest_discover_tests does in its PRE_TEST mode): one ctest test per suite, one per test for the suites in
# split. The listing is made again only when the program or this file is newer than it.
function(_nurax_add_suite_tests target name split display_wide properties)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  set(_tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
  set(_arguments "")
  foreach(_item IN LISTS properties)
    string(APPEND _arguments " [==[${_item}]==]")
  endforeach()
  file(GENERATE OUTPUT ${_include} CONTENT
"set(_exe [==[$<TARGET_FILE:${target}>]==])
if(EXISTS \"\${_exe}\")
  if(NOT EXISTS [==[${_tests}]==] OR \"\${_exe}\" IS_NEWER_THAN [==[${_tests}]==]
     OR [==[${_include}]==] IS_NEWER_THAN [==[${_tests}]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/NuraxAddSuites.cmake]==])
    nurax_add_suites(EXECUTABLE \"\${_exe}\" NAME [==[${name}]==]
                     WORKING_DIRECTORY [==[${PROJECT_BINARY_DIR}/tests]==] OUTPUT [==[${_tests}]==]
                     SPLIT ${split} DISPLAY_WIDE ${display_wide} PROPERTIES${_arguments})
  endif()
  include([==[${_tests}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# nurax_layer(<name> [DIR <folder under src/>] [FLAT] [DEPS <layers>...]
#             [LIBS <link items>...])
# Declares the static library nurax_<name> over src/<folder> (default: the
# name). DEPS name lower layers; LIBS are other link items.
function(nurax_layer name)
  cmake_parse_arguments(L "FLAT" "DIR" "DEPS;LIBS" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR ${name})
  endif()
  add_library(nurax_${name} STATIC)
  target_include_directories(nurax_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(_dep IN LISTS L_DEPS)
    target_link_libraries(nurax_${name} PUBLIC nurax_${_dep})
  endforeach()
  if(L_LIBS)
    target_link_libraries(nurax_${name} PUBLIC ${L_LIBS})
  endif()
  nurax_apply_policy(nurax_${name})
  set_property(GLOBAL APPEND PROPERTY NURAX_LAYERS ${name})
  set_property(GLOBAL PROPERTY NURAX_LAYER_DIR_${name} ${L_DIR})
  set_property(GLOBAL PROPERTY NURAX_LAYER_FLAT_${name} ${L_FLAT})
  set_property(GLOBAL PROPERTY NURAX_LAYER_DEPS_${name} ${L_DEPS})
  # Deferred arguments are expanded at call time: bind the name now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _nurax_finish_layer [[${name}]])")
endfunction()

# nurax_write_layer_map(<file>)
# Writes every declared layer with its folder and the closure of its DEPS,
# for the layer-map test (cmake/CheckLayers.cmake). Call after the last layer.
function(nurax_write_layer_map file)
  get_property(_layers GLOBAL PROPERTY NURAX_LAYERS)
  set(_text "set(NURAX_LAYERS ${_layers})\n")
  foreach(_layer IN LISTS _layers)
    get_property(_dir GLOBAL PROPERTY NURAX_LAYER_DIR_${_layer})
    get_property(_flat GLOBAL PROPERTY NURAX_LAYER_FLAT_${_layer})
    # Every layer reachable through DEPS.
    get_property(_pending GLOBAL PROPERTY NURAX_LAYER_DEPS_${_layer})
    set(_closure "")
    while(_pending)
      list(POP_FRONT _pending _dep)
      if(NOT _dep IN_LIST _closure)
        list(APPEND _closure ${_dep})
        get_property(_more GLOBAL PROPERTY NURAX_LAYER_DEPS_${_dep})
        list(APPEND _pending ${_more})
      endif()
    endwhile()
    string(APPEND _text "set(NURAX_LAYER_DIR_${_layer} \"${_dir}\")\n"
                        "set(NURAX_LAYER_FLAT_${_layer} \"${_flat}\")\n"
                        "set(NURAX_LAYER_CLOSURE_${_layer} ${_closure})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${_text}")
endfunction()

# nurax_layer_tests(<layer> [LIBS <link items>...] [TIMEOUT <seconds>] [SPLIT <suites>...]
#                   [DISPLAY_WIDE <suites>...] [SOURCES <files under tests/>...])
# Builds test_<layer> from tests/<layer folder> (mirroring src/) and the
# SOURCES shared with other test programs, and registers each of its suites
# with ctest (TIMEOUT in place of the preset's limit); the SPLIT suites run
# long and register each test on its own. The DISPLAY_WIDE suites set what is
# one for the whole X server (the clipboard, the pointer's place) and read it
# back: no two of them, of any program, run at once on the shared display.
function(nurax_layer_tests name)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS;SPLIT;DISPLAY_WIDE;SOURCES" ${ARGN})
  set_property(GLOBAL PROPERTY NURAX_TEST_DISPLAY_WIDE_${name} ${T_DISPLAY_WIDE})
  set_property(GLOBAL PROPERTY NURAX_TEST_LIBS_${name} ${T_LIBS})
  set_property(GLOBAL PROPERTY NURAX_TEST_SOURCES_${name} ${T_SOURCES})
  set_property(GLOBAL PROPERTY NURAX_TEST_TIMEOUT_${name} ${T_TIMEOUT})
  set_property(GLOBAL PROPERTY NURAX_TEST_SPLIT_${name} ${T_SPLIT})
  # Deferred arguments are expanded at call time: bind the name now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _nurax_finish_tests [[${name}]])")
endfunction()

# nurax_benchmark(<file stem> [COUNTED] DEPS <layers>... [LIBS <link items>...] [TEST_ARGS <arguments>...])
# With the tests, a benchmark program also runs as the ctest test "bench:<stem>", each case for one iteration
# from the build folder (TEST_ARGS added), so that one that no longer starts, finds its data or runs fails the
# tests. A COUNTED driver (run under callgrind, with a main of its own) takes cases as arguments:
# bench_count_case registers them. Like the test programs, each ignores the system libraries' lifetime
# allocations.
function(nurax_benchmark stem)
  cmake_parse_arguments(B "COUNTED" "" "DEPS;LIBS;TEST_ARGS" ${ARGN})
  add_executable(bench_${stem} ${PROJECT_SOURCE_DIR}/bench/${stem}.cpp
                 ${PROJECT_SOURCE_DIR}/tests/leak_checks/third_party_leaks.cpp)
  foreach(_dep IN LISTS B_DEPS)
    target_link_libraries(bench_${stem} PRIVATE nurax_${_dep})
  endforeach()
  target_link_libraries(bench_${stem} PRIVATE benchmark::benchmark ${B_LIBS})
  nurax_apply_policy(bench_${stem})
  if(NURAX_TESTS AND NOT B_COUNTED)
    add_test(NAME bench:${stem} COMMAND bench_${stem} --benchmark_min_time=0 ${B_TEST_ARGS}
             WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    # A case that cannot run skips itself with an error, which leaves the program's status at 0. What a
    # program keeps in the per-user folders (the Direct3D log) goes to the build folder, not to the home of
    # whoever runs the tests. The configuration folder, which they only read (fontconfig does), stays the
    # caller's: fontconfig loses memory under one whose path is longer than 92 bytes, as one in a build
    # folder deep in the file system is, which the leak check would report.
    set(_home ${PROJECT_BINARY_DIR}/bench/home/${stem})
    set_tests_properties(bench:${stem} PROPERTIES FAIL_REGULAR_EXPRESSION "ERROR OCCURRED" ENVIRONMENT
                         "XDG_DATA_HOME=${_home}/data;XDG_STATE_HOME=${_home}/state")
  endif()
endfunction()
