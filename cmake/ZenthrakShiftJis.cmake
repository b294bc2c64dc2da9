# zenthrak_shift_jis_sources(target source...)
#
# Adds sources written in UTF-8 to target so that their string literals reach the program in
# Shift-JIS (code page 932), the device's character set. GCC converts them while compiling
# (-finput-charset=UTF-8 -fexec-charset=CP932). Other compilers cannot (clang reads and writes
# UTF-8 only), so each source is then compiled from a copy made at build time in which every
# non-ASCII character is spelled as the escapes of its Shift-JIS bytes ("\x93\xfa" for 日);
# its own folder stays on the include path for the headers it includes.
function(zenthrak_shift_jis_sources target)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(path MATCHES "\\.c$")
      set(language C)
    else()
      set(language CXX)
    endif()
    if(CMAKE_${language}_COMPILER_ID STREQUAL "GNU")
      target_sources(${target} PRIVATE "${path}")
      set_property(SOURCE "${path}" APPEND PROPERTY COMPILE_OPTIONS
        -finput-charset=UTF-8 -fexec-charset=CP932)
    else()
      get_filename_component(name "${path}" NAME)
      get_filename_component(folder "${path}" DIRECTORY)
      set(copy "${CMAKE_CURRENT_BINARY_DIR}/shift_jis/${target}/${name}")
      add_custom_command(OUTPUT "${copy}"
        COMMAND "${CMAKE_COMMAND}" "-DINPUT=${path}" "-DOUTPUT=${copy}"
          -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZenthrakShiftJisRun.cmake"
        DEPENDS "${path}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZenthrakShiftJisRun.cmake"
        COMMENT "Spelling the Shift-JIS texts of ${name} as escapes")
      target_sources(${target} PRIVATE "${copy}")
      target_include_directories(${target} PRIVATE "${folder}")
    endif()
  endforeach()
endfunction()
