# Runs one test of zenthrak_add_script_test (ZenthrakScriptTest.cmake):
#   cmake -DAPP=program -DSCRIPT=file -DOUT=folder [-DNAME=test] [-DDUMP=expected.pgm]
#         [-DTRACE=expected.jsonl] [-DSTATUS=code] -DARG_COUNT=n -DARG_0=... -P this file
# A failing run is played once more with --inspect, leaving OUT/NAME.inspect.html (NAME: the
# test's, else the script's name) and naming it in the failure.
# With the environment variable ZENTHRAK_WRITE_EXPECTED set to 1, the run's frame and trace
# become the expected files instead of being compared with them.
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

# Appends to `problems` (in the caller) where the frame `actual` first differs from `expected`.
function(compare_frames expected actual)
  read_pgm_header("${expected}" expected_header expected_width expected_height)
  read_pgm_header("${actual}" actual_header actual_width actual_height)
  if(expected_header EQUAL 0 OR actual_header EQUAL 0)
    set(problems "${problems}\n  ${expected} or ${actual} is no binary PGM" PARENT_SCOPE)
    return()
  endif()
  if(NOT expected_width EQUAL actual_width OR NOT expected_height EQUAL actual_height)
    set(problems "${problems}\n  the frame is ${actual_width} x ${actual_height}, \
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
    set(problems "${problems}\n  the frame and ${expected} hold different numbers of pixels"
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
  set(problems "${problems}\n  the frame differs first at pixel x ${x}, y ${y}: \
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

# ---- The run ------------------------------------------------------------------------------

if(NOT NAME)
  get_filename_component(NAME "${SCRIPT}" NAME_WE)
endif()
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(command "${APP}" --script "${SCRIPT}")
set(outputs "")
if(DUMP)
  list(APPEND command --dump "${OUT}/frame.pgm")
  list(APPEND outputs DUMP frame.pgm)
endif()
if(TRACE)
  list(APPEND command --trace "${OUT}/trace.jsonl")
  list(APPEND outputs TRACE trace.jsonl)
endif()
if(ARG_COUNT GREATER 0)
  math(EXPR last "${ARG_COUNT} - 1")
  foreach(index RANGE ${last})
    list(APPEND command "${ARG_${index}}")
  endforeach()
endif()
execute_process(COMMAND ${command} WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(WRITE "${OUT}/output.txt" "${output}")

set(problems "")
if(DEFINED STATUS AND NOT status STREQUAL STATUS)
  string(APPEND problems "\n  the run ended with status ${status}, not ${STATUS}")
endif()
while(outputs)
  list(POP_FRONT outputs kind name)
  set(expected "${${kind}}")
  set(actual "${OUT}/${name}")
  if(NOT EXISTS "${actual}")
    string(APPEND problems "\n  the run wrote no ${name} (status ${status})")
  elseif("$ENV{ZENTHRAK_WRITE_EXPECTED}" STREQUAL "1")
    get_filename_component(folder "${expected}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${actual}" "${expected}")
    message(STATUS "wrote ${expected} from this run")
  elseif(NOT EXISTS "${expected}")
    string(APPEND problems "\n  ${expected} does not exist yet: write it from this run with"
      "\n    ZENTHRAK_WRITE_EXPECTED=1 ctest -R <this test>\n  and look at it before you commit it")
  elseif(kind STREQUAL "DUMP")
    compare_frames("${expected}" "${actual}")
  else()
    compare_traces("${expected}" "${actual}")
  endif()
endwhile()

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
  message(FATAL_ERROR "${SCRIPT} run by ${APP}:${problems}\nthe run's output:\n${output}")
endif()
