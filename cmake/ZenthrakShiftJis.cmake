# zenthrak_shift_jis_sources(target source...)
#
# Adds sources written in UTF-8 to target so that their string literals reach the program in
# Shift-JIS (code page 932), the device's character set. GCC converts them while compiling
# (-finput-charset=UTF-8 -fexec-charset=CP932). Other compilers cannot (clang reads and writes
# UTF-8 only), so each source is then compiled from a copy made at build time in which every
# non-ASCII character is spelled as the escapes of its Shift-JIS bytes ("\x93\xfa" for 日);
# its own folder stays on the include path for the headers it includes, and the compiler's
# messages name the source's own lines. Either way a character that Shift-JIS lacks stops the
# build before the compiler with the source's line and column and the character:
#   .../texts.c:12:9: é (U+00E9) has no Shift-JIS (code page 932) form
# Works with every CMake generator; the copies and checks are made in
# <current binary folder>/shift_jis/<target>/.
function(zenthrak_shift_jis_sources target)
  set(run "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZenthrakShiftJisRun.cmake")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/shift_jis/${target}")
  file(MAKE_DIRECTORY "${folder}")
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(name "${path}" NAME)
    if(path MATCHES "\\.c$")
      set(language C)
    else()
      set(language CXX)
    endif()
    if(CMAKE_${language}_COMPILER_ID STREQUAL "GNU")
      # The compiler converts; the check before it names a character it could not.
      set(checked "${folder}/${name}.checked")
      add_custom_command(OUTPUT "${checked}"
        COMMAND "${CMAKE_COMMAND}" "-DINPUT=${path}" "-DOUTPUT=${checked}" -DCHECK_ONLY=1
          -P "${run}"
        DEPENDS "${path}" "${run}"
        COMMENT "Checking that the texts of ${name} have Shift-JIS forms")
      # (The sign among the sources ties its command to the target under every generator.)
      target_sources(${target} PRIVATE "${path}" "${checked}")
      set_property(SOURCE "${path}" APPEND PROPERTY COMPILE_OPTIONS
        -finput-charset=UTF-8 -fexec-charset=CP932)
      set_property(SOURCE "${path}" APPEND PROPERTY OBJECT_DEPENDS "${checked}")
    else()
      set(copy "${folder}/${name}")
      get_filename_component(source_folder "${path}" DIRECTORY)
      add_custom_command(OUTPUT "${copy}"
        COMMAND "${CMAKE_COMMAND}" "-DINPUT=${path}" "-DOUTPUT=${copy}" -P "${run}"
        DEPENDS "${path}" "${run}"
        COMMENT "Spelling the Shift-JIS texts of ${name} as escapes")
      target_sources(${target} PRIVATE "${copy}")
      target_include_directories(${target} PRIVATE "${source_folder}")
    endif()
  endforeach()
endfunction()
