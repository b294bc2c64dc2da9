# Script tests that must fail: an application stalled when its script ran out, one that leaks
# host memory, one with the wrong status and one the watchdog stops (failing/), run through
# ctest as an application developer does. Each fails with its report, which is the report
# alone, and ZENTHRAK_WRITE_EXPECTED=1 writes no expected file for any of them; the one test
# that allows its leak passes and writes its own.
#   cmake <inner.cmake's variables> -DWORK=<scratch> -P failing.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/inner.cmake")

set(source "${WORK}/src")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/failing/" DESTINATION "${source}")
build_against_package("${source}" "${WORK}/build")

# What each failing test's report must say, after its first line "FAILED <test>: ...".
set(reports
  stalled "the run ended with status 80, not 0: the script ran out while the application \
waited for the operator\n  the call it waited in: Lib_msgbox \\[100,100,\"Stalled\",\"the script has no report left\"\\]"
  leaking "the application ended with 1 host memory block still held at finish \
\\(give ALLOW_LEAKS to allow it\\)"
  wrong_status "the run ended with status 5, not 0\n"
  looping "the run ended with status 81, not 0: the watchdog \\(--max-calls\\) stopped the run")

function(run_tests mode)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${mode} "${CMAKE_CTEST_COMMAND}"
      --output-on-failure
    WORKING_DIRECTORY "${WORK}/build" RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(FATAL_ERROR "ctest passed tests that must fail (${mode}):\n${output}")
  endif()
  if(output MATCHES "CMake Error")
    message(FATAL_ERROR "a report holds CMake's error preamble (${mode}):\n${output}")
  endif()
  if(NOT output MATCHES "passes\\.leak_allowed [.]+ +Passed")
    message(FATAL_ERROR "the test that allows its leak did not pass (${mode}):\n${output}")
  endif()
  set(rest ${reports})
  while(rest)
    list(POP_FRONT rest kind report)
    if(NOT output MATCHES "fails\\.${kind} [.]+\\*\\*\\*Failed")
      message(FATAL_ERROR "fails.${kind} did not fail (${mode}):\n${output}")
    endif()
    if(NOT output MATCHES "FAILED fails\\.${kind}: one\\.script played by ${kind}\n  ${report}")
      message(FATAL_ERROR "fails.${kind} did not report \"${report}\" (${mode}):\n${output}")
    endif()
  endwhile()
  # Each failing test says why it wrote nothing.
  string(REGEX MATCHALL "\n  wrote no expected file: the run did not end as expected" said
    "${output}")
  list(LENGTH said count)
  if(mode STREQUAL "ZENTHRAK_WRITE_EXPECTED=1" AND NOT count EQUAL 4)
    message(FATAL_ERROR "${count} tests, not 4, said why they wrote nothing:\n${output}")
  endif()
endfunction()

run_tests(ZENTHRAK_WRITE_EXPECTED=1)
# The expected files the tests name (failing/CMakeLists.txt): the passing one's alone written.
set(written "")
foreach(kind leak_allowed stalled leaking wrong_status looping)
  if(EXISTS "${source}/expected/${kind}.jsonl")
    list(APPEND written ${kind}.jsonl)
  endif()
endforeach()
if(NOT written STREQUAL "leak_allowed.jsonl")
  message(FATAL_ERROR "ZENTHRAK_WRITE_EXPECTED=1 wrote \"${written}\", not leak_allowed.jsonl alone")
endif()
run_tests(ZENTHRAK_WRITE_EXPECTED=0)
