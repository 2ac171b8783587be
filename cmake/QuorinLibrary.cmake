# quorin_shared_library(<target> <export name> <sources>...): a shared library
# with hidden symbols, its generated export header <target>_export.h, an
# alias Quorin::<export name>, version and soversion. With QUORIN_INSTALL the
# library and its export header are installed and the target joins the
# export set of the package as QuorinPresets::<export name>.
function(quorin_shared_library target exportName)
  add_library(${target} SHARED ${ARGN})
  add_library(Quorin::${exportName} ALIAS ${target})
  set(exportHeader ${PROJECT_BINARY_DIR}/include/${target}_export.h)
  generate_export_header(${target}
    BASE_NAME ${target}
    EXPORT_FILE_NAME ${exportHeader})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${exportName})
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:quorin_build_flags>)
  if(QUORIN_INSTALL)
    install(TARGETS ${target} EXPORT QuorinPresetsTargets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${exportHeader} DESTINATION ${QUORIN_INSTALL_INCLUDEDIR})
  endif()
endfunction()
