# Run by CTest before the tests (see kavori_add_test): lists the test program's
# tests and adds one CTest test per suite, run as one process with
# --gtest_filter=<suite>.*; each test case still gets its own fresh HOME, XDG
# folders and TMPDIR (tests/support/test_main.cpp).
#   TEST_EXECUTABLE  the program
#   CTEST_FILE       the file of add_test calls written here
#   TEST_TIMEOUT     seconds per test case; a suite gets them added up, at least
#                    TEST_TIMEOUT and at most 900 (the whole run's limit)
#   TEST_LABELS      a label, or empty
#   TEST_WORKDIR     the folder the program runs in

if(NOT EXISTS "${TEST_EXECUTABLE}")
  file(WRITE "${CTEST_FILE}" "add_test(${TEST_TARGET}_NOT_BUILT \"${TEST_EXECUTABLE}\")\n")
  return()
endif()
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  string(REPLACE "\n" "\n    " _err "${_err}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_rc}):\n    ${_out}\n    ${_err}")
endif()

string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
set(_suites)
set(_suite "")
foreach(_line IN LISTS _lines)
  # A suite line ends with "." (a comment about its parameter may follow); a
  # test line is indented.
  if(_line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    set(_count_${_suite} 0)
  elseif(_line MATCHES "^  [^ #]" AND _suite)
    math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
  endif()
endforeach()

set(_script "")
foreach(_suite IN LISTS _suites)
  math(EXPR _timeout "${TEST_TIMEOUT} * ${_count_${_suite}}")
  if(_timeout LESS TEST_TIMEOUT)
    set(_timeout ${TEST_TIMEOUT})
  endif()
  if(_timeout GREATER 900)
    set(_timeout 900)
  endif()
  string(APPEND _script
    "add_test([=[${_suite}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${_suite}.*]=])\n"
    "set_tests_properties([=[${_suite}]=] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKDIR}\""
    " TIMEOUT ${_timeout} ENVIRONMENT QT_QPA_PLATFORM=offscreen")
  if(TEST_LABELS)
    string(APPEND _script " LABELS ${TEST_LABELS}")
  endif()
  string(APPEND _script ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${_script}")
