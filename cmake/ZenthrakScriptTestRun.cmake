# Runs one test of zenthrak_add_script_test (ZenthrakScriptTest.cmake):
#   cmake -DNAME=test -DAPP=program -DSCRIPT=file -DOUT=folder [-DDUMP=expected.pgm]
#         [-DTRACE=expected.jsonl] [-DSTATUS=code] [-DALLOW_LEAKS=1] [-DSAVED_COUNT=n
#         -DSAVED_MEMORY_0=m -DSAVED_0=expected.pgm ...]
#         -DARG_COUNT=n -DARG_0=... -P this file
# It prints nothing when the run is as expected. Otherwise its output is the report alone, a
# few lines that start with "FAILED <test>" (the test's FAIL_REGULAR_EXPRESSION): the status
# when it is not the one expected, a host memory leak, the first difference of each file, and
# what the run printed, and the inspector's page of a second run (OUT/NAME.inspect.html) to
# open in a browser. CMake's own errors stay for faults of the runner itself.
# With the environment variable ZENTHRAK_WRITE_EXPECTED set to 1, the run's files become the
# expected files instead of being compared with them, but only from a run that ended as
# expected: a run with a wrong status or a leak writes nothing.
cmake_minimum_required(VERSION 3.25)

# ---- Frames: binary PGM files ---------------------------------------------------------------

# The header of a binary PGM: its length in bytes, the width and the height; a length of 0
# when the file is no binary PGM.
function(read_pgm_header file length width height)
  file(READ "${file}" start LIMIT 64)
  if(start MATCHES "^P5[ \t\r\n]+([0-9]+)[ \t\r\n]+([0-9]+)[ \t\r\n]+([0-9]+)[ \t\r\n]")
    string(LENGTH "${CMAKE_MATCH_0}" bytes)
    set(${length} ${bytes} PARENT_SCOPE)
    set(${width} ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(${height} ${CMAKE_MATCH_2} PARENT_SCOPE)
  else()
    set(${length} 0 PARENT_SCOPE)
  endif()
endfunction()

# The offset of the first unit in which two strings of equal length differ, where a unit is
# `unit` characters (2 for the hexadecimal digits of a byte); the strings must differ.
function(first_difference a b unit offset)
  string(LENGTH "${a}" length)
  math(EXPR high "${length} / ${unit}")
  set(low 0) # the first `low` units agree, the first `high` do not
  math(EXPR span "${high} - ${low}")
  while(span GREATER 1)
    math(EXPR middle "(${low} + ${high}) / 2")
    math(EXPR chars "${middle} * ${unit}")
    string(SUBSTRING "${a}" 0 ${chars} head_a)
    string(SUBSTRING "${b}" 0 ${chars} head_b)
    if(head_a STREQUAL head_b)
      set(low ${middle})
    else()
      set(high ${middle})
    endif()
    math(EXPR span "${high} - ${low}")
  endwhile()
  set(${offset} ${low} PARENT_SCOPE)
endfunction()

# Appends to `problems` (in the caller) where the frame `actual` first differs from `expected`;
# a third argument names what is compared in place of "the frame".
function(compare_frames expected actual)
  set(what "the frame")
  if(ARGC GREATER 2)
    set(what "${ARGV2}")
  endif()
  read_pgm_header("${expected}" expected_header expected_width expected_height)
  read_pgm_header("${actual}" actual_header actual_width actual_height)
  if(expected_header EQUAL 0 OR actual_header EQUAL 0)
    set(problems "${problems}\n  ${expected} or ${actual} is no binary PGM" PARENT_SCOPE)
    return()
  endif()
  if(NOT expected_width EQUAL actual_width OR NOT expected_height EQUAL actual_height)
    set(problems "${problems}\n  ${what} is ${actual_width} x ${actual_height}, \
${expected} is ${expected_width} x ${expected_height}" PARENT_SCOPE)
    return()
  endif()
  file(READ "${expected}" expected_pixels OFFSET ${expected_header} HEX)
  file(READ "${actual}" actual_pixels OFFSET ${actual_header} HEX)
  if(expected_pixels STREQUAL actual_pixels)
    return()
  endif()
  string(LENGTH "${expected_pixels}" expected_length)
  string(LENGTH "${actual_pixels}" actual_length)
  if(NOT expected_length EQUAL actual_length)
    set(problems "${problems}\n  ${what} and ${expected} hold different numbers of pixels"
      PARENT_SCOPE)
    return()
  endif()
  first_difference("${expected_pixels}" "${actual_pixels}" 2 index)
  math(EXPR x "${index} % ${expected_width}")
  math(EXPR y "${index} / ${expected_width}")
  math(EXPR digit "${index} * 2")
  string(SUBSTRING "${expected_pixels}" ${digit} 2 expected_byte)
  string(SUBSTRING "${actual_pixels}" ${digit} 2 actual_byte)
  math(EXPR expected_value "0x${expected_byte}")
  math(EXPR actual_value "0x${actual_byte}")
  set(problems "${problems}\n  ${what} differs first at pixel x ${x}, y ${y}: \
expected ${expected_value}, got ${actual_value} (${expected})" PARENT_SCOPE)
endfunction()

# ---- Traces: text, one record a line ------------------------------------------------------

# The line of `text` that starts at `start`, without its line end; "(end of the trace)" past
# the end.
function(line_at text start line)
  string(LENGTH "${text}" length)
  if(start GREATER_EQUAL length)
    set(${line} "(end of the trace)" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n" end)
  string(SUBSTRING "${rest}" 0 ${end} found)
  set(${line} "${found}" PARENT_SCOPE)
endfunction()

# Appends to `problems` (in the caller) the first line in which the trace `actual` differs
# from `expected`.
function(compare_traces expected actual)
  file(READ "${expected}" expected_text)
  file(READ "${actual}" actual_text)
  if(expected_text STREQUAL actual_text)
    return()
  endif()
  # Compare equal lengths: a trace that stops early differs where it stops.
  string(LENGTH "${expected_text}" expected_length)
  string(LENGTH "${actual_text}" actual_length)
  if(expected_length LESS actual_length)
    set(common ${expected_length})
  else()
    set(common ${actual_length})
  endif()
  string(SUBSTRING "${expected_text}" 0 ${common} expected_head)
  string(SUBSTRING "${actual_text}" 0 ${common} actual_head)
  if(expected_head STREQUAL actual_head)
    set(index ${common})
  else()
    first_difference("${expected_head}" "${actual_head}" 1 index)
  endif()
  string(SUBSTRING "${expected_text}" 0 ${index} before)
  string(REGEX MATCHALL "\n" line_ends "${before}")
  list(LENGTH line_ends number)
  math(EXPR number "${number} + 1")
  string(FIND "${before}" "\n" last_end REVERSE)
  math(EXPR start "${last_end} + 1")
  line_at("${expected_text}" ${start} expected_line)
  line_at("${actual_text}" ${start} actual_line)
  set(problems "${problems}\n  the trace differs first at line ${number} (${expected}):\
\n    expected: ${expected_line}\n    got:      ${actual_line}" PARENT_SCOPE)
endfunction()

# ---- What a run is asked for and what is compared --------------------------------------------
# `command` is the run's command line; `compared` holds, for each file the run writes that is
# compared with an expected one, its kind, its expected file and its name in OUT. A new kind of
# output adds its option to `command`, its triple to `compared` and its comparison to
# compare_file.

# Compares the file `actual` of `kind` with `expected`, appending to `problems` in the caller.
macro(compare_file kind expected actual)
  if("${kind}" STREQUAL "DUMP")
    compare_frames("${expected}" "${actual}")
  elseif("${kind}" MATCHES "^SAVED_([0-9]+)$")
    compare_frames("${expected}" "${actual}"
      "the saved gray memory ${SAVED_MEMORY_${CMAKE_MATCH_1}}")
  else()
    compare_traces("${expected}" "${actual}")
  endif()
endmacro()

set(command "${APP}" --script "${SCRIPT}")
set(compared "")
if(DUMP)
  list(APPEND command --dump "${OUT}/frame.pgm")
  list(APPEND compared DUMP "${DUMP}" frame.pgm)
endif()
# The trace is always written: it names the last call of a run that ended early.
list(APPEND command --trace "${OUT}/trace.jsonl")
if(TRACE)
  list(APPEND compared TRACE "${TRACE}" trace.jsonl)
endif()
if(SAVED_COUNT GREATER 0)
  math(EXPR last "${SAVED_COUNT} - 1")
  foreach(index RANGE ${last})
    set(name saved-gray-${SAVED_MEMORY_${index}}.pgm)
    list(APPEND command --save-gray "${SAVED_MEMORY_${index}}:${OUT}/${name}")
    list(APPEND compared SAVED_${index} "${SAVED_${index}}" ${name})
  endforeach()
endif()
if(ARG_COUNT GREATER 0)
  math(EXPR last "${ARG_COUNT} - 1")
  foreach(index RANGE ${last})
    list(APPEND command "${ARG_${index}}")
  endforeach()
endif()

# ---- How the run ended --------------------------------------------------------------------

# What one of the host's statuses (64 and above) means, for the report.
function(host_status_meaning status meaning)
  set(known
    64 "bad usage: the host refused its command line"
    65 "bad input data: a bad script line or image"
    66 "an input (the script, an image) that cannot be read"
    70 "an internal error of the host"
    73 "an output that cannot be written"
    80 "the script ran out while the application waited for the operator"
    81 "the watchdog (--max-calls) stopped the run")
  list(FIND known "${status}" at)
  if(at EQUAL -1)
    set(${meaning} "a status of the host's" PARENT_SCOPE)
  else()
    math(EXPR at "${at} + 1")
    list(GET known ${at} found)
    set(${meaning} "${found}" PARENT_SCOPE)
  endif()
endfunction()

# The last service call in the trace `file`, as "Lib_name [words]"; empty without one.
function(last_call file call)
  set(${call} "" PARENT_SCOPE)
  if(NOT EXISTS "${file}")
    return()
  endif()
  file(STRINGS "${file}" records REGEX "\"name\":")
  if(NOT records)
    return()
  endif()
  list(GET records -1 record)
  if(record MATCHES "\"name\":\"([^\"]*)\"(,\"args\":(\\[.*\\]))?")
    set(${call} "${CMAKE_MATCH_1} ${CMAKE_MATCH_3}" PARENT_SCOPE)
  endif()
endfunction()

# Appends to `problems` (in the caller) what is wrong with how the run ended: a status other
# than the one expected (0 when the test names none), a host memory block still held.
function(check_ending status output)
  if(DEFINED STATUS AND NOT "${STATUS}" STREQUAL "")
    set(expected ${STATUS})
  else()
    set(expected 0)
  endif()
  set(found "")
  if(NOT "${status}" STREQUAL "${expected}")
    if(NOT status MATCHES "^[0-9]+$")
      string(APPEND found "\n  the run did not end with a status: ${status}")
    else()
      string(APPEND found "\n  the run ended with status ${status}, not ${expected}")
      if(status GREATER_EQUAL 64)
        host_status_meaning(${status} meaning)
        string(APPEND found ": ${meaning}")
      endif()
      # The host names the call a run that ran out waited in (the trace ends before it).
      if(status EQUAL 80 AND output MATCHES "waits for the pointer in ([^\n]+)")
        string(APPEND found "\n  the call it waited in: ${CMAKE_MATCH_1}")
      elseif(status EQUAL 80 OR status EQUAL 81)
        last_call("${OUT}/trace.jsonl" call)
        if(call STREQUAL "")
          string(APPEND found "\n  the application had made no service call")
        else()
          string(APPEND found "\n  the last call that returned before it: ${call}")
        endif()
      endif()
      if(NOT DEFINED STATUS OR "${STATUS}" STREQUAL "")
        string(APPEND found "\n  (a test without STATUS expects the application to end by "
          "itself with 0)")
      endif()
    endif()
  endif()
  if(NOT ALLOW_LEAKS AND output MATCHES "([0-9]+ host memory blocks? still held at finish)")
    string(APPEND found "\n  the application ended with ${CMAKE_MATCH_1} \
(give ALLOW_LEAKS to allow it)")
  endif()
  set(problems "${problems}${found}" PARENT_SCOPE)
endfunction()

# ---- The run ------------------------------------------------------------------------------

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND ${command} WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(WRITE "${OUT}/output.txt" "${output}")

set(problems "")
check_ending("${status}" "${output}")
set(ended_as_expected FALSE)
if(problems STREQUAL "")
  set(ended_as_expected TRUE)
endif()
set(writing FALSE)
if("$ENV{ZENTHRAK_WRITE_EXPECTED}" STREQUAL "1")
  set(writing TRUE)
  if(NOT ended_as_expected)
    string(APPEND problems "\n  wrote no expected file: the run did not end as expected")
    set(compared "")
  endif()
endif()
# A name to select this test alone: ctest -R takes a regular expression.
string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" name_pattern "${NAME}")
set(missing FALSE)
while(compared)
  list(POP_FRONT compared kind expected name)
  set(actual "${OUT}/${name}")
  if(NOT EXISTS "${actual}")
    string(APPEND problems "\n  the run wrote no ${name}")
  elseif(writing)
    get_filename_component(folder "${expected}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${actual}" "${expected}")
    message(NOTICE "wrote ${expected} from this run")
  elseif(NOT EXISTS "${expected}")
    string(APPEND problems "\n  ${expected} does not exist yet")
    set(missing TRUE)
  else()
    compare_file(${kind} "${expected}" "${actual}")
  endif()
endwhile()
if(missing AND ended_as_expected)
  string(APPEND problems "\n  write the expected files from this run, then look at them before \
you commit them:\n    ZENTHRAK_WRITE_EXPECTED=1 ctest -R '^${name_pattern}$' -V")
endif()

if(NOT problems STREQUAL "")
  # The same run once more with the inspector: a page of every call and the frame after it,
  # the expected files beside the run's, to find which call drew what differs.
  # An expected file the page cannot take (no frame of the screen's size) leaves it out.
  set(page "${OUT}/${NAME}.inspect.html")
  set(expected_files "")
  foreach(kind DUMP TRACE)
    if(${kind} AND EXISTS "${${kind}}")
      string(TOLOWER "${kind}" option)
      list(APPEND expected_files "--inspect-expected-${option}" "${${kind}}")
    endif()
  endforeach()
  execute_process(COMMAND ${command} --inspect "${page}" ${expected_files}
    WORKING_DIRECTORY "${OUT}" OUTPUT_QUIET ERROR_QUIET)
  if(NOT EXISTS "${page}" AND expected_files)
    execute_process(COMMAND ${command} --inspect "${page}"
      WORKING_DIRECTORY "${OUT}" OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(EXISTS "${page}")
    string(APPEND problems "\n  every call and the frame after it, to open in a browser: ${page}")
  endif()
  get_filename_component(script_name "${SCRIPT}" NAME)
  get_filename_component(app_name "${APP}" NAME)
  string(STRIP "${output}" printed)
  if(printed STREQUAL "")
    set(printed "  the run printed nothing")
  else()
    string(REPLACE "\n" "\n  | " printed "  | ${printed}")
    set(printed "  it printed (${OUT}/output.txt):\n${printed}")
  endif()
  message(NOTICE "FAILED ${NAME}: ${script_name} played by ${app_name}${problems}\n${printed}")
endif()
