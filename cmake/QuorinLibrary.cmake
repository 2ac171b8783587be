# quorin_shared_library(<target> <export name> <sources>...): a shared library
# with hidden symbols, its generated export header <target>_export.h, an
# alias Quorin::<export name>, version and soversion.
function(quorin_shared_library target exportName)
  add_library(${target} SHARED ${ARGN})
  add_library(Quorin::${exportName} ALIAS ${target})
  generate_export_header(${target}
    BASE_NAME ${target}
    EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/include/${target}_export.h)
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${exportName})
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:quorin_build_flags>)
endfunction()
