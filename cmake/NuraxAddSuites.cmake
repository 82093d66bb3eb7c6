# Run by ctest (through the test programs' include files, see NuraxSuiteTests.cmake): lists the tests of one
# program and writes one ctest test per suite, so a suite's tests share one process and the fixtures it sets up
# once; the suites named in SPLIT (each of whose tests runs long) get one ctest test per test instead, started
# before the others in the order SPLIT names them (the longest first, so that none is left to run alone at the end).
# The suites named in DISPLAY_WIDE set what is one for the whole X server (the clipboard, the pointer's place) and
# read it back: ctest runs one of them, of any program, at a time.

cmake_policy(VERSION 3.25)

function(nurax_add_suites)
  cmake_parse_arguments(A "" "EXECUTABLE;NAME;WORKING_DIRECTORY;OUTPUT" "SPLIT;DISPLAY_WIDE;PROPERTIES" ${ARGN})
  execute_process(COMMAND "${A_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${A_WORKING_DIRECTORY}"
                  TIMEOUT 120
                  OUTPUT_VARIABLE _listing
                  ERROR_VARIABLE _errors
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${A_EXECUTABLE} --gtest_list_tests failed (${_result}):\n${_listing}${_errors}")
  endif()

  set(_script "")
  set(_suite "")
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  foreach(_line IN LISTS _lines)
    # Parameter comments ("  # GetParam() = ...") are not part of the names.
    string(REGEX REPLACE " +#.*" "" _line "${_line}")
    if(_line STREQUAL "" OR _line MATCHES "gtest_main")
      continue()
    endif()
    if(NOT _line MATCHES "^  ")
      string(REGEX REPLACE "\\.$" "" _suite "${_line}")
      if(NOT _suite IN_LIST A_SPLIT)
        list(APPEND _names "${A_NAME}:${_suite}")
        list(APPEND _filters "${_suite}.*")
      endif()
    elseif(_suite IN_LIST A_SPLIT)
      string(STRIP "${_line}" _test)
      list(APPEND _names "${A_NAME}:${_suite}.${_test}")
      list(APPEND _filters "${_suite}.${_test}")
      list(APPEND _long "${A_NAME}:${_suite}.${_test}")
      # ctest starts the costliest first.
      list(FIND A_SPLIT "${_suite}" _rank)
      math(EXPR _cost "1000000 - 1000 * ${_rank}")
      list(APPEND _costs "${_cost}")
    endif()
  endforeach()

  foreach(_name _filter IN ZIP_LISTS _names _filters)
    string(APPEND _script
           "add_test([==[${_name}]==] [==[${A_EXECUTABLE}]==] [==[--gtest_filter=${_filter}]==] --gtest_brief=1)\n"
           "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${A_WORKING_DIRECTORY}]==]")
    foreach(_property IN LISTS A_PROPERTIES)
      string(APPEND _script " [==[${_property}]==]")
    endforeach()
    list(FIND _long "${_name}" _at)
    if(_at GREATER -1)
      list(GET _costs ${_at} _cost)
      string(APPEND _script " COST ${_cost}")
    endif()
    string(REGEX REPLACE "^[^:]*:([^.]*).*" "\\1" _suite "${_name}")
    if(_suite IN_LIST A_DISPLAY_WIDE)
      string(APPEND _script " RESOURCE_LOCK display_wide_state")
    endif()
    string(APPEND _script ")\n")
  endforeach()
  file(WRITE "${A_OUTPUT}" "${_script}")
endfunction()
