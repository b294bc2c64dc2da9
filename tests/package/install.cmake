# Installs the build into a fresh prefix: a file left by an earlier install would hide a header
# that is no longer installed, or show one that no longer is.
#   cmake -DBUILD=<build folder> -DPREFIX=<scratch prefix> -P install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} failed (${status})")
endif()
