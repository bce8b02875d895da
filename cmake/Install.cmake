include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The C++ headers include each other from their own roots, so they get a folder that only their users search.
set(class_headers ${CMAKE_INSTALL_INCLUDEDIR}/Qostra/classes)
set(package ${CMAKE_INSTALL_LIBDIR}/cmake/Qostra)

install(TARGETS Qostra LIBRARY)
install(DIRECTORY include/ ${PROJECT_BINARY_DIR}/include/ TYPE INCLUDE)
# A header that shows Open CASCADE stays behind: the package does not bring Open CASCADE's own headers.
file(GLOB_RECURSE source_headers CONFIGURE_DEPENDS src/*.h platform/*.h)
set(showing_open_cascade)
foreach(header ${source_headers})
  file(STRINGS ${header} open_cascade_includes REGEX "^#include <.*\\.hxx>")
  if(open_cascade_includes)
    string(REGEX REPLACE "([.+])" "\\\\\\1" pattern ${header})
    list(APPEND showing_open_cascade REGEX "^${pattern}$" EXCLUDE)
  endif()
endforeach()
install(DIRECTORY src/ platform/ ${PROJECT_BINARY_DIR}/generated/ DESTINATION ${class_headers}
        FILES_MATCHING PATTERN *.h PATTERN *.inc PATTERN schema EXCLUDE ${showing_open_cascade})

configure_package_config_file(cmake/QostraConfig.cmake.in QostraConfig.cmake INSTALL_DESTINATION ${package}
                              PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(QostraConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QostraConfig.cmake ${PROJECT_BINARY_DIR}/QostraConfigVersion.cmake
        DESTINATION ${package})

file(RELATIVE_PATH include_from_pkgconfig ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/qostra.pc.in install/qostra.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/qostra.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The build folder's own, which pkg-config takes over qostra.pc when PKG_CONFIG_PATH names the folder. The installed
# one lies below it, as its paths are those of an installed copy.
configure_file(cmake/qostra-uninstalled.pc.in qostra-uninstalled.pc @ONLY)
