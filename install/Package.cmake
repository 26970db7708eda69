# The Debian package (cpack -G DEB, or scripts/package): exactly the files
# of cmake --install --strip into /usr, staged under DESTDIR so that the
# desktop entry and the manifest name the real paths; the package's
# dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tormaven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tormaven Developers")
set(CPACK_PACKAGE_CONTACT "${TORMAVEN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORMAVEN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at the first network call (SMB, mDNS), and the dialogs' font ("Arial").
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsmbclient, libavahi-client3, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show how much disk space folders take")
# The long description: CPack puts the summary before it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tormaven walks the whole tree below a starting folder and totals, for every
folder, the file sizes, the space those files occupy on disk rounded to an
allocation unit, the space of the folder entries, and the numbers of files
and folders. Its window lists the sub-folders with their figures and draws
their shares as a pie chart while the totals grow; SMB shares are
calculated like folders.

The command-line tool tormaven-scan prints the same totals without a
window, or the text the window saves.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only the files of the installation: no source package, no extra docs.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
