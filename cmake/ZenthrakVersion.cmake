# The version header an application includes as <zenthrak/version.h>, made from the project's
# version into ZENTHRAK_GENERATED_INCLUDE; the package's version file is made from the same.
set(ZENTHRAK_GENERATED_INCLUDE ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
  ${ZENTHRAK_GENERATED_INCLUDE}/zenthrak/version.h @ONLY)
# Beside it, the header that declares the application's description for --help.
configure_file(${CMAKE_CURRENT_LIST_DIR}/description.h
  ${ZENTHRAK_GENERATED_INCLUDE}/zenthrak/description.h COPYONLY)
