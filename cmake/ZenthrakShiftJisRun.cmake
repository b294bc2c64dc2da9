# Writes a copy of a UTF-8 C source whose every non-ASCII character is spelled as the
# hexadecimal escapes of its Shift-JIS (code page 932) bytes, for compilers that cannot convert
# string literals themselves (clang reads and writes UTF-8 only):
#   cmake -DINPUT=texts.c -DOUTPUT=texts.sjis.c -P this file
# "日本" becomes "\x93\xfa\x96\x7b". Every byte of a double-byte character is escaped, the
# trail byte too (it may be 0x5C, a backslash), and so is a hexadecimal digit right after an
# escape, which would otherwise be read as part of it.
cmake_minimum_required(VERSION 3.25)

find_program(ICONV iconv REQUIRED)
execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP932 "${INPUT}" OUTPUT_FILE "${OUTPUT}.part"
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "${INPUT} has a character that Shift-JIS lacks: ${error}")
endif()
file(READ "${OUTPUT}.part" bytes HEX)
file(REMOVE "${OUTPUT}.part")

string(LENGTH "${bytes}" digits)
set(text "")
set(run "") # ASCII characters waiting to be appended, one string operation for a run
set(trail FALSE) # the byte before was a lead byte
set(escaped FALSE) # the byte before was written as an escape
set(at 0)
while(at LESS digits)
  string(SUBSTRING "${bytes}" ${at} 2 byte)
  math(EXPR at "${at} + 2")
  math(EXPR value "0x${byte}")
  # Lead bytes of code page 932: 0x81..0x9F and 0xE0..0xFC; single-byte kana 0xA1..0xDF.
  set(escape FALSE)
  if(trail OR value GREATER_EQUAL 128)
    set(escape TRUE)
  elseif(escaped AND byte MATCHES "^(3[0-9]|4[1-6]|6[1-6])$")
    set(escape TRUE)
  endif()
  if(escape)
    string(APPEND text "${run}\\x${byte}")
    set(run "")
    if(NOT trail AND (value GREATER_EQUAL 129 AND value LESS_EQUAL 159 OR
                      value GREATER_EQUAL 224 AND value LESS_EQUAL 252))
      set(trail TRUE)
    else()
      set(trail FALSE)
    endif()
  else()
    string(ASCII ${value} character)
    string(APPEND run "${character}")
    set(trail FALSE)
  endif()
  set(escaped ${escape})
endwhile()
string(APPEND text "${run}")
file(WRITE "${OUTPUT}" "${text}")
