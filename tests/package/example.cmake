# One example of examples/, built against the installed package as a C-only project of this
# build's word size, then run through its own tests (every example has some).
#   cmake <inner.cmake's variables> -DSOURCE=<example> -DWORK=<scratch> -P example.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/inner.cmake")

build_against_package("${SOURCE}" "${WORK}")
project_uses_cxx("${WORK}" uses_cxx)
if(uses_cxx)
  message(FATAL_ERROR "${SOURCE} enables C++: an example must show that C alone is enough")
endif()
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --output-on-failure --no-tests=error
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the tests of ${SOURCE} failed against ${PREFIX}")
endif()
