# The installed package: what an application developer gets from cmake --install. After
# find_package(Zenthrak) an application links Zenthrak::module (the library) and Zenthrak::host
# (the host with the main that starts the module), from C or C++, 64- or 32-bit alike.
#
# Expects the targets zenthrak_module and zenthrak, and ZENTHRAK_HOST_LIBRARIES: the host's
# library targets, the one with main (exported as Zenthrak::host) first.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZENTHRAK_INCLUDE_DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zenthrak)
set(ZENTHRAK_CMAKE_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zenthrak)

# ---- The version header (ZenthrakVersion.cmake) -------------------------------------------
target_include_directories(zenthrak_module PUBLIC
  $<BUILD_INTERFACE:${ZENTHRAK_GENERATED_INCLUDE}>)
# The host's --version names it too.
list(GET ZENTHRAK_HOST_LIBRARIES 0 ZENTHRAK_HOST_MAIN)
target_include_directories(${ZENTHRAK_HOST_MAIN} PRIVATE ${ZENTHRAK_GENERATED_INCLUDE})

# ---- The headers an application includes, and nothing else ---------------------------------
# Each compiles alone as C and as C++ and declares only what the installed libraries define
# (tests/package checks both on the installed tree). The folders' other headers are the
# library's own.
set(ZENTHRAK_PUBLIC_HEADERS host/host.h host/service_block.h screen/screen.h
  numeric/numeric.h text/text.h settings/settings.h image/image.h)
foreach(header IN LISTS ZENTHRAK_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${ZENTHRAK_INCLUDE_DESTINATION}/${folder})
endforeach()
# And the SDK's own headers, made in the build: <zenthrak/version.h>, <zenthrak/description.h>.
set(ZENTHRAK_GENERATED_HEADERS zenthrak/description.h zenthrak/version.h)
foreach(header IN LISTS ZENTHRAK_GENERATED_HEADERS)
  install(FILES ${ZENTHRAK_GENERATED_INCLUDE}/${header}
    DESTINATION ${ZENTHRAK_INCLUDE_DESTINATION}/zenthrak)
endforeach()

# ---- What the libraries need in an application's link -------------------------------------
# The libraries are C++. A C application is linked by the C compiler's driver, which adds no
# C++ runtime: the package names what the C++ driver links beyond the C one (libstdc++ and
# libm with gcc) for every link that is not a C++ one.
set(ZENTHRAK_CXX_RUNTIME ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_ITEM ZENTHRAK_CXX_RUNTIME ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_DUPLICATES ZENTHRAK_CXX_RUNTIME)
# Libraries built with sanitizers (ZENTHRAK_SANITIZE, the asan preset) call into the
# sanitizers' runtime, which only a link with the same -fsanitize= brings.
function(zenthrak_carry_runtime target)
  foreach(library IN LISTS ZENTHRAK_CXX_RUNTIME)
    target_link_libraries(${target} INTERFACE
      "$<INSTALL_INTERFACE:$<$<NOT:$<LINK_LANGUAGE:CXX>>:${library}>>")
  endforeach()
  if(ZENTHRAK_SANITIZE)
    target_link_options(${target} INTERFACE "$<INSTALL_INTERFACE:-fsanitize=${ZENTHRAK_SANITIZE}>")
  endif()
endfunction()

# ---- The exported targets -----------------------------------------------------------------
set(ZENTHRAK_HOST_LAYERS ${ZENTHRAK_HOST_LIBRARIES})
list(REMOVE_AT ZENTHRAK_HOST_LAYERS 0)
set_target_properties(zenthrak_module PROPERTIES EXPORT_NAME module)
set_target_properties(${ZENTHRAK_HOST_MAIN} PROPERTIES EXPORT_NAME host)
# An application names the module and the host; the host's main starts module_main, which
# calls back into the host's entries, so the installed host brings the module and its own
# layers after it.
target_link_libraries(${ZENTHRAK_HOST_MAIN} INTERFACE
  $<INSTALL_INTERFACE:Zenthrak::module>)
foreach(layer IN LISTS ZENTHRAK_HOST_LAYERS)
  target_link_libraries(${ZENTHRAK_HOST_MAIN} INTERFACE $<INSTALL_INTERFACE:Zenthrak::${layer}>)
endforeach()
foreach(target zenthrak_module ${ZENTHRAK_HOST_LIBRARIES})
  zenthrak_carry_runtime(${target})
endforeach()

install(TARGETS zenthrak_module ${ZENTHRAK_HOST_LIBRARIES} EXPORT ZenthrakTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS zenthrak RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT ZenthrakTargets NAMESPACE Zenthrak:: DESTINATION ${ZENTHRAK_CMAKE_DESTINATION})

# ---- The package's configuration and version files ----------------------------------------
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZenthrakConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZenthrakConfig.cmake INSTALL_DESTINATION ${ZENTHRAK_CMAKE_DESTINATION})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZenthrakConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZenthrakConfig.cmake
  ${PROJECT_BINARY_DIR}/ZenthrakConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/ZenthrakScriptTest.cmake
  ${CMAKE_CURRENT_LIST_DIR}/ZenthrakScriptTestRun.cmake
  ${CMAKE_CURRENT_LIST_DIR}/ZenthrakShiftJis.cmake
  ${CMAKE_CURRENT_LIST_DIR}/ZenthrakShiftJisRun.cmake
  DESTINATION ${ZENTHRAK_CMAKE_DESTINATION})
