# The libraries as other builds use them: headers under include/wavecast/ (so that the same
# `#include <wavecast/cmdline/command.h>` works in this tree and against an install), the static
# libraries, the CMake package `wavecast` with its exported targets and version file, and a
# pkg-config file per library. All of it is the `development` component, which the Debian
# package build turns into the development package.
set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/wavecast)
set(libraries logging cmdline)
set(library_targets wavecast_logging wavecast_cmdline wavecast_runtime wavecast_runtime_archive)
if(TARGET wavecast_cmdline_args)
  list(APPEND libraries cmdline-args)
  list(APPEND library_targets wavecast_cmdline_args)
endif()
install(TARGETS ${library_targets}
        EXPORT wavecast
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The build's one list of installed headers, by the names programs include them, for the
# install and package tests.
get_property(installed_headers GLOBAL PROPERTY WAVECAST_INSTALLED_HEADERS)
list(SORT installed_headers)
list(JOIN installed_headers "\n" installed_headers)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/installed_headers.txt CONTENT "${installed_headers}\n")
install(EXPORT wavecast NAMESPACE wavecast:: FILE wavecastTargets.cmake DESTINATION ${cmake_dir}
        COMPONENT development)

include(CMakePackageConfigHelpers)
# Before 1.0 a minor version may change the interface, so 0.1 accepts 0.1.x only.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/wavecastConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES wavecastConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/wavecastConfigVersion.cmake
        DESTINATION ${cmake_dir} COMPONENT development)

# The pkg-config files name the prefix of the install itself, which `cmake --install --prefix`
# sets only when it runs; so they are written then, with a relative prefix made absolute as the
# install itself reads it.
set(pc_dir ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig)
foreach(library IN LISTS libraries)
  set(pc_template ${CMAKE_CURRENT_SOURCE_DIR}/wavecast-${library}.pc.in)
  install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
    set(version \"${PROJECT_VERSION}\")
    configure_file(\"${pc_template}\" \"${pc_dir}/wavecast-${library}.pc\" @ONLY)"
    COMPONENT development)
  install(FILES ${pc_dir}/wavecast-${library}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endforeach()
