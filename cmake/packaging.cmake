# The Debian package (cpack -G DEB in a build folder): both programs, their
# man pages, the static library, its header and the CMake package, under
# /usr. packaging/check-deb builds it and runs what it holds.
set(CPACK_PACKAGE_NAME plim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "plim developers")
set(CPACK_PACKAGE_CONTACT "plim developers <plim@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "C++ source reformatter: a stream filter and a safe tree formatter")
set(CPACK_PACKAGE_DESCRIPTION [[
plim reformats C++ source text from a file or standard input to standard
output. plim-tree formats whole trees in place, replacing each file
atomically and only when the formatted text keeps its program.
The package also holds the static library libplim.a, its header
plim/plim.h and a CMake package for find_package(plim).]])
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
