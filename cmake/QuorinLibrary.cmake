# The ABI version of both libraries, apart from the project's version: raised
# whenever an exported class changes its layout, so that a host built against
# the old one does not load the new one. 1: Property's compact node; 2: its
# five-word node with shared names; 3: Preset's mark of a tree read from
# text; the load report's SkippedPreset and PresetLoadReport gain members
# (problem; losses, schemaVersion); FileDataOutput::Commit() is inline over
# Commit(beforeReplace). 4: Property's four-word node, its name a 32-bit id
# and its type one byte; GetName() is no longer inline; Preset's tags one
# packed string. 5: a node holds up to two children in place of a block,
# which the inline Count(), begin() and end() read.
set(QUORIN_SOVERSION 5)
# The real file name follows the SONAME, as the libraries of the system do:
# libquorin_presets.so.<soversion>.<minor>.<patch>.
set(QUORIN_LIBRARY_VERSION ${QUORIN_SOVERSION}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})

# quorin_shared_library(<target> <export name> <sources>...): a shared library
# with hidden symbols, its generated export header <target>_export.h, an
# alias Quorin::<export name>, version QUORIN_LIBRARY_VERSION and soversion QUORIN_SOVERSION, and C++17 as a usage
# requirement (the headers need it; a consumer at an older standard is raised
# to it, and one that the package does not configure is stopped by the export
# header with a plain message). With QUORIN_INSTALL the
# library and its export header are installed and the target joins the
# export set of the package as QuorinPresets::<export name>.
function(quorin_shared_library target exportName)
  add_library(${target} SHARED ${ARGN})
  add_library(Quorin::${exportName} ALIAS ${target})
  set(exportHeader ${PROJECT_BINARY_DIR}/include/${target}_export.h)
  set(standardCheck [[
#if defined(__cplusplus) && __cplusplus < 201703L
#error "the Quorin preset library needs C++17 or later (-std=c++17)"
#endif]])
  generate_export_header(${target}
    BASE_NAME ${target}
    EXPORT_FILE_NAME ${exportHeader}
    CUSTOM_CONTENT_FROM_VARIABLE standardCheck)
  target_compile_features(${target} PUBLIC cxx_std_17)
  set_target_properties(${target} PROPERTIES
    VERSION ${QUORIN_LIBRARY_VERSION}
    SOVERSION ${QUORIN_SOVERSION}
    EXPORT_NAME ${exportName})
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:quorin_build_flags>)
  # A host does not replace the libraries' own functions by interposing
  # symbols, so calls between them may be inlined although they are exported.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  # Each function starts on a cache line, so that the speed of a load or
  # save does not hang on where a change elsewhere moved the code: the same
  # load of 10,000 presets took 19.5 or 20.5 ms as the layout fell, 18.6 to 19.2
  # with functions aligned.
  target_compile_options(${target} PRIVATE -falign-functions=64)
  if(QUORIN_INSTALL)
    install(TARGETS ${target} EXPORT QuorinPresetsTargets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${exportHeader} DESTINATION ${QUORIN_INSTALL_INCLUDEDIR})
  endif()
endfunction()

# quorin_library_headers(<target> PUBLIC <headers>... PRIVATE <headers>...):
# the one list of a library's headers, paths relative to the calling folder.
# Both kinds join the target's sources. The PUBLIC ones make the library's
# interface: with QUORIN_INSTALL they are installed, each under its path from
# the project's root, and they are recorded in the global property
# QUORIN_PUBLIC_HEADERS (by that path) for the check that the tool and the
# examples include nothing else. The PRIVATE ones serve the library's own
# sources and its tests, and are never installed; they, and they alone, stand
# in the library's folder Private/, so that a reader tells them at a glance.
function(quorin_library_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorin_library_headers: each header follows PUBLIC or PRIVATE: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(header IN LISTS arg_PUBLIC)
    if(header MATCHES "(^|/)Private/")
      message(FATAL_ERROR "quorin_library_headers: a header in Private/ is not PUBLIC: ${header}")
    endif()
  endforeach()
  foreach(header IN LISTS arg_PRIVATE)
    if(NOT header MATCHES "^Private/")
      message(FATAL_ERROR "quorin_library_headers: a PRIVATE header belongs in Private/: ${header}")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${arg_PUBLIC} ${arg_PRIVATE})
  foreach(header IN LISTS arg_PUBLIC)
    get_filename_component(path ${header} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    set_property(GLOBAL APPEND PROPERTY QUORIN_PUBLIC_HEADERS ${relative})
    if(QUORIN_INSTALL)
      get_filename_component(folder ${relative} DIRECTORY)
      install(FILES ${path} DESTINATION ${QUORIN_INSTALL_INCLUDEDIR}/${folder})
    endif()
  endforeach()
endfunction()
