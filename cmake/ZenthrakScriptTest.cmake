# zenthrak_add_script_test(NAME name APP target SCRIPT file
#                          [DUMP expected.pgm] [TRACE expected.jsonl] [STATUS code]
#                          [ALLOW_LEAKS] [GRAY_IMAGE n picture]... [BINARY_IMAGE n picture]...
#                          [SAVED n expected.pgm]... [ARGS host options...])
#
# Registers a CTest test that runs the application `target` headless on the script
# (--script file), with --dump and --trace when DUMP or TRACE is given and the host options
# of ARGS after them, and checks how the run ended and what it wrote:
# - the exit status is STATUS, or 0 without STATUS: the application must end by itself. A
#   host status (64 and above: the script ran out, the watchdog, ...) fails the test unless
#   STATUS names it;
# - no host memory block is still held when the application ends, unless ALLOW_LEAKS;
# - the frame, the trace and each saved memory are the expected files byte for byte.
# GRAY_IMAGE and BINARY_IMAGE load a picture (PGM, PNG, BMP, JPEG) into image memory n
# (--gray-image, --binary-image); SAVED saves gray memory n as the run ends (--save-gray) and
# compares it with a binary PGM like a frame.
# A failure is reported in a few lines: the test, the status and what it means (with the call
# the application waited in when the script ran out), the first difference of each file (a
# frame's or saved memory's pixel x, y and both values, a trace's line number and both lines),
# and what the run printed.
# A failing test also plays the script once more with --inspect and names the page it leaves,
# <name>.inspect.html beside the run's output: every call, the frame after each, the expected
# frame and trace beside the run's (open it in a browser).
# Relative paths are taken from the current source folder; the run happens in
# <current binary folder>/script_tests/<name>, where its frame.pgm, trace.jsonl (always
# written) and output.txt stay to be looked at (a script's snap and dump files land there too).
#
# The first time, or after a change meant to show, write the expected files from a run:
#   ZENTHRAK_WRITE_EXPECTED=1 ctest -R '^name$' -V
# (-R matches anywhere in a name unless anchored, dots escaped; -V or --output-on-failure
# shows the files it wrote) and look at them before committing them. A run that did not
# end as the test expects writes nothing.
function(zenthrak_add_script_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "ALLOW_LEAKS" "NAME;APP;SCRIPT;DUMP;TRACE;STATUS"
    "GRAY_IMAGE;BINARY_IMAGE;SAVED;ARGS")
  foreach(required NAME APP SCRIPT)
    if(NOT arg_${required})
      message(FATAL_ERROR "zenthrak_add_script_test: ${required} is required")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zenthrak_add_script_test(${arg_NAME}): unknown arguments "
      "${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT "${arg_STATUS}" STREQUAL "" AND NOT arg_STATUS MATCHES "^[0-9]+$")
    message(FATAL_ERROR "zenthrak_add_script_test(${arg_NAME}): STATUS ${arg_STATUS} is no "
      "exit status")
  endif()
  # Pairs of a memory number and a file, the file's path made absolute.
  foreach(kind GRAY_IMAGE BINARY_IMAGE SAVED)
    set(pairs "")
    while(arg_${kind})
      list(POP_FRONT arg_${kind} memory file)
      if(NOT memory MATCHES "^([0-9]|1[0-5])$" OR "${file}" STREQUAL "")
        message(FATAL_ERROR "zenthrak_add_script_test(${arg_NAME}): ${kind} takes a memory "
          "number from 0 to 15 and a file, not '${memory} ${file}'")
      endif()
      get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      list(APPEND pairs ${memory} "${file}")
    endwhile()
    set(${kind} ${pairs})
  endforeach()
  set(image_args "")
  foreach(kind GRAY_IMAGE BINARY_IMAGE)
    string(TOLOWER "--${kind}" option)
    string(REPLACE "_" "-" option "${option}")
    while(${kind})
      list(POP_FRONT ${kind} memory file)
      list(APPEND image_args ${option} "${memory}:${file}")
    endwhile()
  endforeach()
  set(arg_ARGS ${image_args} ${arg_ARGS})

  set(command ${CMAKE_COMMAND} "-DNAME=${arg_NAME}" "-DAPP=$<TARGET_FILE:${arg_APP}>"
    "-DOUT=${CMAKE_CURRENT_BINARY_DIR}/script_tests/${arg_NAME}")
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
  if(arg_ALLOW_LEAKS)
    list(APPEND command "-DALLOW_LEAKS=1")
  endif()
  set(count 0)
  while(SAVED)
    list(POP_FRONT SAVED memory file)
    list(APPEND command "-DSAVED_MEMORY_${count}=${memory}" "-DSAVED_${count}=${file}")
    math(EXPR count "${count} + 1")
  endwhile()
  list(APPEND command "-DSAVED_COUNT=${count}")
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
  # The runner reports a failure as its output's first line; its own faults end it with an
  # error status.
  set_tests_properties(${arg_NAME} PROPERTIES FAIL_REGULAR_EXPRESSION "^FAILED ")
endfunction()
