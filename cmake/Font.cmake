# The host's Shift-JIS font, generated at build time from GNU Unifont's Japanese glyphs (the
# plain Unifont fills what the Japanese file lacks) and compiled into the host.
# The font files belong to the build machine, also when cross-compiling (the web preset).
find_file(UNIFONT_JP_HEX unifont_jp.hex PATHS /usr/share/unifont REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_file(UNIFONT_HEX unifont.hex PATHS /usr/share/unifont REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(ZENTHRAK_GLYPHS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/glyphs.cpp)
set(FONTGEN_SOURCE ${PROJECT_SOURCE_DIR}/tools/fontgen.cpp)
if(CMAKE_CROSSCOMPILING)
  # The generator runs on the build machine: compiled by its own compiler, not the target's.
  find_program(BUILD_MACHINE_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(FONTGEN ${CMAKE_CURRENT_BINARY_DIR}/fontgen-native)
  add_custom_command(OUTPUT ${FONTGEN}
    COMMAND ${BUILD_MACHINE_CXX} -std=c++20 -O2 -o ${FONTGEN} ${FONTGEN_SOURCE}
    DEPENDS ${FONTGEN_SOURCE}
    COMMENT "Building the font generator for the build machine")
else()
  add_executable(fontgen ${FONTGEN_SOURCE})
  set(FONTGEN fontgen)
endif()
add_custom_command(
  OUTPUT ${ZENTHRAK_GLYPHS_SOURCE}
  COMMAND ${FONTGEN} ${UNIFONT_JP_HEX} ${UNIFONT_HEX} > ${ZENTHRAK_GLYPHS_SOURCE}.part
  COMMAND ${CMAKE_COMMAND} -E rename ${ZENTHRAK_GLYPHS_SOURCE}.part ${ZENTHRAK_GLYPHS_SOURCE}
  DEPENDS ${FONTGEN} ${UNIFONT_JP_HEX} ${UNIFONT_HEX}
  COMMENT "Generating the Shift-JIS font")
