# Read by cpack before it builds a package: a package names a real
# maintainer, given at configure time.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL "")
  message(FATAL_ERROR "The package needs a maintainer: configure with "
    "-DPLIM_MAINTAINER=\"Name <address>\"")
endif()
