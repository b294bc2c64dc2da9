# The host's Shift-JIS font, generated at build time from GNU Unifont's Japanese glyphs (the
# plain Unifont fills what the Japanese file lacks) and compiled into the host.
find_file(UNIFONT_JP_HEX unifont_jp.hex PATHS /usr/share/unifont REQUIRED)
find_file(UNIFONT_HEX unifont.hex PATHS /usr/share/unifont REQUIRED)

add_executable(fontgen ${PROJECT_SOURCE_DIR}/tools/fontgen.cpp)
set(ZENTHRAK_GLYPHS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/glyphs.cpp)
add_custom_command(
  OUTPUT ${ZENTHRAK_GLYPHS_SOURCE}
  COMMAND fontgen ${UNIFONT_JP_HEX} ${UNIFONT_HEX} > ${ZENTHRAK_GLYPHS_SOURCE}.part
  COMMAND ${CMAKE_COMMAND} -E rename ${ZENTHRAK_GLYPHS_SOURCE}.part ${ZENTHRAK_GLYPHS_SOURCE}
  DEPENDS fontgen ${UNIFONT_JP_HEX} ${UNIFONT_HEX}
  COMMENT "Generating the Shift-JIS font")
