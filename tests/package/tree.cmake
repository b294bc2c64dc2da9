# The installed tree holds the headers an application needs and no other; each compiles alone
# as C11 and as C++17 without a warning; every routine and variable they declare is defined in
# the installed libraries (app_main and app_description aside, which the application defines);
# the version header and the package's version file agree; the host's manual is installed and
# --help names it and says the application's description whole.
#   cmake <inner.cmake's variables> -DMANIFEST=<the install's install_manifest.txt>
#     -DWORK=<scratch> -P tree.cmake
# The install went into a fresh prefix (install.cmake), so its manifest lists the whole tree.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/inner.cmake")

set(include_dir "${PREFIX}/include/zenthrak")
set(public_headers host/host.h host/service_block.h image/image.h numeric/numeric.h
  screen/screen.h settings/settings.h text/text.h zenthrak/description.h zenthrak/version.h)

file(STRINGS "${MANIFEST}" manifest)
if(NOT manifest)
  message(FATAL_ERROR "the install's manifest ${MANIFEST} lists no file")
endif()

# ---- Exactly the public headers -----------------------------------------------------------
set(installed "")
string(LENGTH "${include_dir}/" prefix_length)
foreach(file IN LISTS manifest)
  string(FIND "${file}" "${include_dir}/" at)
  if(at EQUAL 0)
    string(SUBSTRING "${file}" ${prefix_length} -1 header)
    list(APPEND installed "${header}")
  endif()
endforeach()
list(SORT installed)
if(NOT installed STREQUAL public_headers)
  message(FATAL_ERROR "the installed headers are\n  ${installed}\nnot\n  ${public_headers}")
endif()

# ---- One version: the package's version file, the header (tree/), the program's --version --
set(version_file ${manifest})
list(FILTER version_file INCLUDE REGEX "/ZenthrakConfigVersion\\.cmake$")
list(LENGTH version_file version_files)
if(NOT version_files EQUAL 1)
  message(FATAL_ERROR "the install holds ${version_files} ZenthrakConfigVersion.cmake, not one")
endif()
include("${version_file}") # sets PACKAGE_VERSION
execute_process(COMMAND "${PREFIX}/bin/zenthrak" --version OUTPUT_VARIABLE said
  RESULT_VARIABLE status)
string(REPLACE "." "\\." version_pattern "${PACKAGE_VERSION}")
if(NOT status EQUAL 0 OR NOT said MATCHES "^zenthrak ${version_pattern} ")
  message(FATAL_ERROR "zenthrak --version says \"${said}\" (status ${status}), "
    "the package's version is ${PACKAGE_VERSION}")
endif()

# ---- The guide, every picture it shows, the examples it names -------------------------------
set(doc "${PREFIX}/share/doc/zenthrak")
file(READ "${doc}/guide.md" guide)
string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" pictures "${guide}")
if(NOT pictures)
  message(FATAL_ERROR "${doc}/guide.md shows no pictures")
endif()
foreach(picture IN LISTS pictures)
  string(REGEX REPLACE ".*\\(([^)]+)\\)$" "\\1" name "${picture}")
  if(EXISTS "${doc}/${name}")
    file(READ "${doc}/${name}" signature LIMIT 8 HEX)
  else()
    set(signature "")
  endif()
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "the guide shows ${name}, which is no PNG in ${doc}")
  endif()
endforeach()
foreach(example hello graylevel)
  if(NOT EXISTS "${doc}/examples/${example}/CMakeLists.txt")
    message(FATAL_ERROR "the guide names examples/${example}, which is not in ${doc}")
  endif()
endforeach()

# ---- What they declare --------------------------------------------------------------------
# The compiler lists every function declaration it read, with the file it came from.
set(source "${WORK}/src")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${source}")
set(includes "")
foreach(header IN LISTS public_headers)
  string(APPEND includes "#include <${header}>\n")
endforeach()
file(WRITE "${WORK}/all.c" "${includes}")
separate_arguments(word_flags UNIX_COMMAND "${WORD_FLAGS}")
execute_process(COMMAND "${C_COMPILER}" ${word_flags} -std=c11 -fsyntax-only
    "-I${include_dir}" -aux-info "${WORK}/declared.txt" "${WORK}/all.c"
  RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the C compiler could not list the declarations (-aux-info):\n${output}")
endif()
file(READ "${WORK}/declared.txt" declared)
set(from_header "/\\* [^\n]*/include/zenthrak/[^\n]*\\*/")
string(REGEX MATCHALL "${from_header} extern [^\n(]*[ *][A-Za-z_][A-Za-z0-9_]* \\(" lines
  "${declared}")
set(routines "")
set(declared_pairs "") # "header routine", as the routine index must give them
foreach(line IN LISTS lines)
  string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*) \\($" name "${line}")
  list(APPEND routines "${CMAKE_MATCH_1}")
  string(REGEX MATCH "/include/zenthrak/([^:]+):" header "${line}")
  list(APPEND declared_pairs "${CMAKE_MATCH_1} ${name}")
endforeach()
list(REMOVE_DUPLICATES routines)
list(TRANSFORM declared_pairs REPLACE " \\($" "")
list(REMOVE_DUPLICATES declared_pairs)
list(SORT declared_pairs)
list(REMOVE_ITEM routines app_main app_description) # the application's own
# Variables: the headers declare them as "extern TYPE name;" (or name[N];) on a line. The
# semicolon is a list separator to CMake, so it becomes '@' first.
set(variables "")
foreach(header IN LISTS public_headers)
  file(READ "${include_dir}/${header}" text)
  string(REPLACE ";" "@" text "${text}")
  string(REGEX MATCHALL "\nextern [^@(\n\"]*[ *][a-z_][a-z0-9_]*(\\[[A-Z_0-9]*\\])?@" found
    "${text}")
  foreach(line IN LISTS found)
    string(REGEX MATCH "([a-z_][a-z0-9_]*)(\\[[A-Z_0-9]*\\])?@$" name "${line}")
    list(APPEND variables "${CMAKE_MATCH_1}")
  endforeach()
endforeach()
# The lists are only as good as their reading: one known name from each header must be in them.
foreach(name DLL_InitSystem Lib_language Lib_user1079 Lib_vexa9 Lib_calcline Lib_confirm
    Lib_getregionlevels Lib_printbuf module_main lib_sharedarea lib_savedareas)
  if(NOT name IN_LIST routines AND NOT name IN_LIST variables)
    message(FATAL_ERROR "${name} is missing from the declarations read")
  endif()
endforeach()
list(LENGTH routines routine_count)
list(LENGTH variables variable_count)
message(STATUS "the headers declare ${routine_count} routines and ${variable_count} variables")

# ---- A project that compiles each header alone and links against every declaration --------
file(COPY "${CMAKE_CURRENT_LIST_DIR}/tree/" DESTINATION "${source}")
set(alone_sources "")
foreach(header IN LISTS public_headers)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  # (A header of macros alone would leave C an empty translation unit, which it forbids.)
  set(alone "#include <${header}>\ntypedef int not_empty;\n")
  file(WRITE "${source}/${stem}.c" "${alone}")
  file(WRITE "${source}/${stem}.cpp" "${alone}")
  string(APPEND alone_sources " ${stem}.c ${stem}.cpp")
endforeach()
file(WRITE "${source}/alone_sources.cmake" "set(ALONE_SOURCES${alone_sources})\n")

set(program "/* Every routine and variable the installed headers declare, referenced so that the\n")
string(APPEND program " * link has to find each in the installed libraries. */\n${includes}\n")
string(APPEND program "int32_t app_main(void) { return 0; }\n")
string(APPEND program "const char *app_description(void) { return \"Checks the tree.\"; }\n\n")
string(APPEND program "typedef void (*Routine)(void);\nconst Routine declared_routines[] = {\n")
foreach(name IN LISTS routines)
  string(APPEND program "    (Routine)${name},\n")
endforeach()
string(APPEND program "};\nconst void *const declared_variables[] = {\n")
foreach(name IN LISTS variables)
  string(APPEND program "    &${name},\n")
endforeach()
string(APPEND program "};\n")
file(WRITE "${source}/defined.c" "${program}")
file(WRITE "${source}/defined.cpp" "${program}")

build_against_package("${source}" "${WORK}/build")

# ---- --help: the application's description whole, the host's manual where it is installed --
execute_process(COMMAND "${WORK}/build/defined" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT help MATCHES "\n\nChecks the tree\.\nIt runs on tolvan, "
    OR NOT help MATCHES "share/doc/zenthrak/host\.md")
  message(FATAL_ERROR "defined --help (status ${status}) does not give the application's "
    "description whole or does not name share/doc/zenthrak/host.md:\n${help}")
endif()
if(NOT EXISTS "${doc}/host.md")
  message(FATAL_ERROR "the host's manual is not installed as ${doc}/host.md")
endif()

# ---- The routine index: every declared routine under its header, and nothing else ---------
file(STRINGS "${doc}/routines.md" index_lines REGEX "^(## <|\\| `)")
set(indexed_pairs "")
set(index_rows "")
foreach(line IN LISTS index_lines)
  if(line MATCHES "^## <([^>]+)>")
    set(index_header "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^\\| `([A-Za-z_][A-Za-z0-9_]*)` \\|")
    list(APPEND indexed_pairs "${index_header} ${CMAKE_MATCH_1}")
    list(APPEND index_rows "${line}")
  endif()
endforeach()
list(SORT indexed_pairs)
if(NOT indexed_pairs STREQUAL declared_pairs)
  set(missing ${declared_pairs})
  list(REMOVE_ITEM missing ${indexed_pairs})
  set(extra ${indexed_pairs})
  list(REMOVE_ITEM extra ${declared_pairs})
  message(FATAL_ERROR "${doc}/routines.md does not list the declared routines under their "
    "headers:\n  not in it: ${missing}\n  not declared so: ${extra}")
endif()
# Each routine says what it does.
foreach(row IN LISTS index_rows)
  if(row MATCHES "\\|  \\|$")
    message(FATAL_ERROR "${doc}/routines.md does not say what a routine does:\n  ${row}")
  endif()
endforeach()
# What the index says of routines whose service or trace name is not their own name.
set(known_rows
  "`Lib_plotdot` | user 352 | `Lib_plotdot` |"
  "`Lib_drawline` | user 354 | `Lib_line` |"
  "`Lib_lineset` | user 354 | `Lib_line` |"
  "`Lib_width` | user 317 | `Lib_user317` |"
  "`Lib_user202swap` | user 202 | `Lib_user202` |"
  "`Lib_vexaget6x` | image 6 | `Lib_vexaget6` |"
  "`Lib_vexa214mode2` | image 214 | `Lib_vexa214` |"
  "`Lib_storealloc` | user 320 | `Lib_memalloc` |"
  "`Lib_screenwidth` |  |  |"
  "`Lib_drawcross` |  |  |")
foreach(row IN LISTS known_rows)
  string(FIND "${index_rows}" "| ${row}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${doc}/routines.md has no row starting \"| ${row}\"")
  endif()
endforeach()
