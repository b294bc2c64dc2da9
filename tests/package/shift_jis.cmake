# zenthrak_shift_jis_sources on a text with a character that Shift-JIS lacks: the build fails
# before compiling it and names the source's line and column and the character, whichever the
# compiler and the generator.
#   cmake <inner.cmake's variables> -DWORK=<scratch> -P shift_jis.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/inner.cmake")

set(source "${WORK}/src")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${source}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(Texts LANGUAGES C)
find_package(Zenthrak REQUIRED)
add_executable(texts app.c)
zenthrak_shift_jis_sources(texts texts.c)
target_link_libraries(texts Zenthrak::module Zenthrak::host)
")
file(WRITE "${source}/app.c" "#include <host/host.h>
extern const char *const greeting;
int32_t app_main(void) { return greeting[0] != 0; }
")
# 日本 has a Shift-JIS form; é, in the second line's 31st column, has none.
file(WRITE "${source}/texts.c" "const char *const greeting = \"日本\";
const char *const other = \"café\";
")

try_build_against_package("${source}" "${WORK}/build" built output)
set(expected "texts.c:2:31: é \\(U\\+00E9\\) has no Shift-JIS \\(code page 932\\) form")
if(built)
  message(FATAL_ERROR "a text with é built:\n${output}")
endif()
if(NOT output MATCHES "${expected}")
  message(FATAL_ERROR "the build's failure does not name é and its place:\n${output}")
endif()
