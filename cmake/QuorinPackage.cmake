# Install layout and the package files: a CMake package QuorinPresets with the
# imported targets QuorinPresets::host and QuorinPresets::presets, and the
# pkg-config file quorin-presets.pc. The targets join the export set
# QuorinPresetsTargets in quorin_shared_library; each library installs its own
# headers.
include(CMakePackageConfigHelpers)

# Headers keep their source-tree paths below this folder, so that
# #include "Conf/Presets/Preset.h" works as it does in the tree.
set(QUORIN_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quorin)
set(QUORIN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QuorinPresets)

# Installed programs and libraries find the libraries of their own prefix
# (from the library folder the path leads back to itself).
file(RELATIVE_PATH _quorin_bin_to_lib
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN/${_quorin_bin_to_lib}")

install(EXPORT QuorinPresetsTargets
  NAMESPACE QuorinPresets::
  DESTINATION ${QUORIN_INSTALL_CMAKEDIR})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/QuorinPresetsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuorinPresetsConfig.cmake
  INSTALL_DESTINATION ${QUORIN_INSTALL_CMAKEDIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/QuorinPresetsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/QuorinPresetsConfig.cmake
  ${PROJECT_BINARY_DIR}/QuorinPresetsConfigVersion.cmake
  DESTINATION ${QUORIN_INSTALL_CMAKEDIR})

# The .pc file names the prefix that the install goes to, as given to
# `cmake --install --prefix` (read when the install runs), so that its -I and
# -L paths, and an rpath made from libdir, are plain folders.
set(QUORIN_INSTALLED_PREFIX "@QUORIN_INSTALLED_PREFIX@") # filled in by the install
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorin-presets.pc.in
  ${PROJECT_BINARY_DIR}/quorin-presets.pc.in @ONLY)
install(CODE "
  set(QUORIN_INSTALLED_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/quorin-presets.pc.in\" \"${PROJECT_BINARY_DIR}/quorin-presets.pc\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/quorin-presets.pc\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")
