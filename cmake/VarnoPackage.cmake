# The Debian package (scripts/package.sh): CPack's DEB generator over the install rules, with
# the dependencies that dpkg-shlibdeps reads off the linked libraries, and the copyright file
# and changelog that a Debian package carries.

# Who built the package: Debian's own variables when the packager set them; otherwise an
# address that says it reaches nobody (the .invalid domain).
set(default_maintainer "varno local build <varno@build.invalid>")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
elseif(VARNO_CONTACT MATCHES "^[^ :/]+@[^ ]+$")
  set(default_maintainer "Tolvane's Mavrion developers <${VARNO_CONTACT}>")
endif()
set(VARNO_MAINTAINER "${default_maintainer}" CACHE STRING "The Maintainer of the Debian package: Name <address>")

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/varno)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(varno_package_docs ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${doc_dir})
# The user's guide, with the screenshot it shows beside it as in the sources.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/docs/varno-floor-builder.png DESTINATION ${doc_dir}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varno)
set(CPACK_PACKAGE_VENDOR "Tolvane's Mavrion developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VARNO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "building helper that drives the Active Worlds browser")
set(CPACK_PACKAGE_DESCRIPTION
  "Tolvane's Mavrion is a small window that sits beside the Active Worlds 3D chat\n"
  "browser (run under Wine) and types into it for builders: it moves, copies,\n"
  "lines up and turns selected objects, walks an object to typed coordinates,\n"
  "lays floors of copies, keeps a teleport list and plays small avatar scripts.\n"
  "It drives the browser's X11 windows, on Wayland desktops through Xwayland.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
if(VARNO_CONTACT MATCHES "://")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARNO_CONTACT}")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
