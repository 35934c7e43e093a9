# What an install holds beside the programs, the library and the CMake
# package: a pkg-config file beside the CMake package, and the copyright
# and changelog that /usr/share/doc/plim of a Debian package must hold.
include(GNUInstallDirs)

# The prefix is the install's own (cmake --install --prefix, or the
# package's /usr), known only when it runs.
install(CODE "
  set(PLIM_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(PLIM_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(PLIM_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(PLIM_PC_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/plim.pc.in\"
    \"${PROJECT_BINARY_DIR}/pkgconfig/plim.pc\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/plim.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The maintainer the package and its changelog name, set at configure
# time; cpack refuses to build the package without one.
set(PLIM_MAINTAINER "" CACHE STRING
  "The Debian package's maintainer, as \"Name <address>\"")
set(PLIM_CHANGELOG_MAINTAINER "${PLIM_MAINTAINER}")
if(PLIM_CHANGELOG_MAINTAINER STREQUAL "")
  set(PLIM_CHANGELOG_MAINTAINER "plim developers <unset@invalid>")
endif()
configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
find_program(PLIM_GZIP gzip REQUIRED)
# -n: no name or time in the header, so the same text gives the same file.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND sh -c "exec \"$1\" -9n -c \"$2\" > \"$3\"" sh ${PLIM_GZIP}
          ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
          ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian VERBATIM)
add_custom_target(plim_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME plim)
