# The layers' rules, kept as tables in README.md (the module's folders) and tolvan/README.md
# (the host's): which folders a layer's sources may include, which libraries a layer's
# library may link. The test `layers` (tools/layers/layer_check) reads every include of the
# layers' sources and every link of the libraries the build made here and in tolvan/, and
# names the file, the line and the rule of each that breaks them.

add_library(layer_rules STATIC ${PROJECT_SOURCE_DIR}/tools/layers/layer_rules.cpp)
zenthrak_target_rules(layer_rules)
target_include_directories(layer_rules PUBLIC ${PROJECT_SOURCE_DIR}/tools/layers)
add_executable(layer_check ${PROJECT_SOURCE_DIR}/tools/layers/layer_check.cpp)
zenthrak_target_rules(layer_check)
target_link_libraries(layer_check PRIVATE layer_rules)

set(ZENTHRAK_LAYER_LINKS ${CMAKE_BINARY_DIR}/layer_links.txt)
add_test(NAME layers COMMAND layer_check ${PROJECT_SOURCE_DIR} ${ZENTHRAK_LAYER_LINKS})
set_tests_properties(layers PROPERTIES LABELS layers)

# Writes every library of the module and the host with its direct links, one a line:
# "library<TAB>CMake file<TAB>link...". The build's own rules (zenthrak_build_rules) are no
# layer; a link made for the build tree only ($<BUILD_INTERFACE:x>) counts as a link of x.
# Run once every directory was read, so that a link added late is seen too.
function(zenthrak_write_layer_links)
  set(file ${CMAKE_BINARY_DIR}/layer_links.txt)
  set(lines "")
  foreach(dir ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tolvan)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "STATIC_LIBRARY" OR target STREQUAL "layer_rules")
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT links)
        set(links "")
      endif()
      list(TRANSFORM links REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1")
      list(FILTER links EXCLUDE REGEX "^(\\$<INSTALL_INTERFACE:.*>|zenthrak_build_rules)$")
      file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir}/CMakeLists.txt)
      list(JOIN links "\t" joined)
      string(APPEND lines "${target}\t${where}\t${joined}\n")
    endforeach()
  endforeach()
  file(WRITE ${file}.part "${lines}")
  file(COPY_FILE ${file}.part ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.part)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zenthrak_write_layer_links)
