# zenthrak_add_script_test(NAME name APP target SCRIPT file
#                          [DUMP expected.pgm] [TRACE expected.jsonl] [STATUS code]
#                          [ARGS host options...])
#
# Registers a CTest test that runs the application `target` headless on the script
# (--script file), with --dump and --trace when DUMP or TRACE is given and the host options
# of ARGS after them, and compares what the run wrote with the expected files byte for byte.
# On a difference it names the first one and fails: for a frame the pixel's x, y and both
# values, for a trace the line number and both lines. STATUS also checks the exit status.
# A failing test also plays the script once more with --inspect and names the page it leaves,
# <name>.inspect.html beside the run's output: every call, the frame after each, the expected
# frame and trace beside the run's (open it in a browser).
# Relative paths are taken from the current source folder; the run happens in
# <current binary folder>/script_tests/<name>, where its frame, trace and output stay to be
# looked at (a script's snap and dump files land there too).
#
# The first time, or after a change meant to show, write the expected files from a run:
#   ZENTHRAK_WRITE_EXPECTED=1 ctest -R <name>
# and look at them before committing them.
function(zenthrak_add_script_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;APP;SCRIPT;DUMP;TRACE;STATUS" "ARGS")
  foreach(required NAME APP SCRIPT)
    if(NOT arg_${required})
      message(FATAL_ERROR "zenthrak_add_script_test: ${required} is required")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zenthrak_add_script_test(${arg_NAME}): unknown arguments "
      "${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_DUMP AND NOT arg_TRACE AND "${arg_STATUS}" STREQUAL "")
    message(FATAL_ERROR "zenthrak_add_script_test(${arg_NAME}): give DUMP, TRACE or STATUS")
  endif()

  set(command ${CMAKE_COMMAND} "-DAPP=$<TARGET_FILE:${arg_APP}>"
    "-DOUT=${CMAKE_CURRENT_BINARY_DIR}/script_tests/${arg_NAME}" "-DNAME=${arg_NAME}")
  foreach(file SCRIPT DUMP TRACE)
    if(arg_${file})
      get_filename_component(path "${arg_${file}}" ABSOLUTE
        BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      list(APPEND command "-D${file}=${path}")
    endif()
  endforeach()
  if(NOT "${arg_STATUS}" STREQUAL "")
    list(APPEND command "-DSTATUS=${arg_STATUS}")
  endif()
  # One variable an argument, so that the runner passes them on one by one as they were given.
  list(LENGTH arg_ARGS count)
  list(APPEND command "-DARG_COUNT=${count}")
  set(index 0)
  foreach(argument IN LISTS arg_ARGS)
    list(APPEND command "-DARG_${index}=${argument}")
    math(EXPR index "${index} + 1")
  endforeach()
  list(APPEND command -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZenthrakScriptTestRun.cmake")
  add_test(NAME ${arg_NAME} COMMAND ${command})
endfunction()
