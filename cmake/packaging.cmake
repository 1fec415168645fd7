# `make deb`: a Debian package of exactly what the install rules lay out,
# under /usr. CPack stages the install, cmake/deb-stage.cmake.in then makes
# it what Debian expects (stripped programs, compressed pages, copyright and
# changelog), and the DEB generator works the dependencies out from the
# binaries with dpkg-shlibdeps.
set(GRIDFILL_PACKAGE_MAINTAINER "GRIDFILL maintainers <maintainers@users.noreply.c-seed-faa7af24.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gridfill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "GRIDFILL")
set(CPACK_PACKAGE_CONTACT "${GRIDFILL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-list tools of the GRIDFILL crossword product")
set(CPACK_PACKAGE_DESCRIPTION
    "GRIDFILL keeps its vocabulary in one file of fixed-length records per word
length, 2LETTER.LST to 30LETTER.LST. This package holds wordkeep, the
full-screen editor of those lists (key for key as the DOS WORDKEEP); the
product's installer, which copies the two GRIDFILL disks into a directory
VURUZOZE and starts MENU.EXE from there, kept in /usr/libexec/gridfill so that
it does not shadow install(1); and gridfill-lists, which brings UTF-8 text word
lists in and out of the list files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GRIDFILL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The installer reads floppy disk images with mtools and starts the DOS
# MENU.EXE under DOSBox; without them it still installs from directories and
# says what is missing, so they are recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mtools, dosbox")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Directories 0755 whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The changelog's date: SOURCE_DATE_EPOCH when set, so that a rebuild gives
# the same package.
string(TIMESTAMP GRIDFILL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
find_program(GRIDFILL_GZIP gzip)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb-stage.cmake.in ${CMAKE_BINARY_DIR}/deb-stage.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/deb-stage.cmake)

include(CPack)

# The package test builds the package with this cpack.
if(TARGET e2e_tests)
  target_compile_definitions(e2e_tests PRIVATE GRIDFILL_CPACK="${CMAKE_CPACK_COMMAND}"
                                               GRIDFILL_VERSION="${PROJECT_VERSION}")
endif()
