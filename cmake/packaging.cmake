# The Debian package (cpack -G DEB in a build folder): both programs, their
# compressed man pages, the static library, its header, the CMake and
# pkg-config packages, the copyright and changelog, under /usr; its
# maintainer is PLIM_MAINTAINER (cmake/install.cmake), without which cpack
# stops. packaging/check-deb builds it, lints it and runs what it holds.
set(CPACK_PACKAGE_NAME plim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "plim developers")
set(CPACK_PACKAGE_CONTACT "${PLIM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLIM_MAINTAINER}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_checks.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "C++ source reformatter: a stream filter and a safe tree formatter")
set(CPACK_PACKAGE_DESCRIPTION [[
plim reformats C++ source text from a file or standard input to standard
output. plim-tree formats whole trees in place, replacing each file
atomically and only when the formatted text keeps its program.
The package also holds the static library libplim.a, its header
plim/plim.h, a CMake package for find_package(plim) and a pkg-config
file.]])
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ runtime the programs link: dpkg-shlibdeps reads it off the
# binaries where it is installed (dpkg-dev).
find_program(PLIM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PLIM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
