# A failing script test against the installed package: it fails, leaves the inspector's page
# of its run beside its output and names it in its message.
#   cmake <inner.cmake's variables> -DSOURCE=<failing_page/> -DWORK=<scratch> -P failing_page.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/inner.cmake")

build_against_package("${SOURCE}" "${WORK}")
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --output-on-failure --no-tests=error
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(page "${WORK}/script_tests/wrong_text/wrong_text.inspect.html")
if(status EQUAL 0)
  message(FATAL_ERROR "the script test that must fail passed:\n${output}")
endif()
string(FIND "${output}" "to open in a browser: ${page}" named)
if(named EQUAL -1)
  message(FATAL_ERROR "the failure does not name ${page}:\n${output}")
endif()
file(READ "${page}" start LIMIT 64)
if(NOT start MATCHES "^<!doctype html>")
  message(FATAL_ERROR "${page} is no inspector's page (it starts \"${start}\")")
endif()
