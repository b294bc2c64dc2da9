# Configures and builds a project of its own against the installed package, the way an
# application developer does: find_package(Zenthrak) with the prefix on CMAKE_PREFIX_PATH, the
# same compilers as this build and its word size (-m32 for a 32-bit build), nothing else.
# Expects PREFIX, GENERATOR, C_COMPILER, CXX_COMPILER and WORD_FLAGS.
function(build_against_package source binary)
  file(REMOVE_RECURSE "${binary}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${binary}" -G "${GENERATOR}"
      "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_C_FLAGS=${WORD_FLAGS}"
      "-DCMAKE_CXX_FLAGS=${WORD_FLAGS}" --no-warn-unused-cli
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${source} against ${PREFIX} failed:\n${output}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${binary}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building ${source} against ${PREFIX} failed:\n${output}")
  endif()
endfunction()

# Whether the configured project enabled C++ (its compiler was looked for).
function(project_uses_cxx binary result)
  file(GLOB found "${binary}/CMakeFiles/*/CMakeCXXCompiler.cmake")
  if(found)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
