# Configures and builds a project of its own against the installed package, the way an
# application developer does: find_package(Zenthrak) with the prefix on CMAKE_PREFIX_PATH, the
# same compilers as this build and its word size (-m32 for a 32-bit build), nothing else.
# Expects PREFIX, GENERATOR, C_COMPILER, CXX_COMPILER and WORD_FLAGS.
function(build_against_package source binary)
  try_build_against_package("${source}" "${binary}" built output)
  if(NOT built)
    message(FATAL_ERROR "${output}")
  endif()
endfunction()

# The same, setting `built` to whether it configured and built and `output` to what failed.
function(try_build_against_package source binary built output)
  set(${built} FALSE PARENT_SCOPE)
  file(REMOVE_RECURSE "${binary}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${binary}" -G "${GENERATOR}"
      "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_C_FLAGS=${WORD_FLAGS}"
      "-DCMAKE_CXX_FLAGS=${WORD_FLAGS}" --no-warn-unused-cli
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    set(${output} "configuring ${source} against ${PREFIX} failed:\n${said}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${binary}"
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    set(${output} "building ${source} against ${PREFIX} failed:\n${said}" PARENT_SCOPE)
    return()
  endif()
  set(${built} TRUE PARENT_SCOPE)
  set(${output} "" PARENT_SCOPE)
endfunction()

# Whether the configured project enabled C++: its compiler was looked for, and the cmake that
# configured it (this one) wrote what it found into its own version's folder.
function(project_uses_cxx binary result)
  if(EXISTS "${binary}/CMakeFiles/${CMAKE_VERSION}/CMakeCXXCompiler.cmake")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
