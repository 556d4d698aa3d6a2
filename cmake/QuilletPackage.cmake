# The packages: `cpack -G DEB` and `cpack -G RPM` in the build folder (scripts/package.sh builds
# both with Debian's hardening flags and checks the .deb with lintian). Both hold what
# `cmake --install` installs, under /usr, and depend on the same things.

set(CPACK_PACKAGE_NAME "quillet")
set(CPACK_PACKAGE_VENDOR "The Quillet developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QUILLET_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statement of income, property and obligations of a civil servant")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# Only what the programs need; tests, benchmarks and fuzzers are never installed anyway.
set(CPACK_GENERATOR "DEB;RPM")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLET_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLET_PROJECT_URL}")
# The synopsis above comes first; CPack indents these lines and marks the empty one.
set(QUILLET_PACKAGE_DESCRIPTION
"Quillet fills in the statement of income, property and property-related
obligations that a Russian civil servant files (the 2009 forms), checks it,
and prints it with a PDF417 barcode under every section. The barcodes carry
the sections' data sealed with the office's public key, which is built into
the program; the personnel department that holds the private key reads a
printed statement back from them.

The package holds the window (quillet, in the Office menu) and quillet-cli,
which prints, seals and reads statements back without a window, and keeps
the office's register of statements received, the extract for the official
website and the comparison with last year.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${QUILLET_PACKAGE_DESCRIPTION}")

# The libraries are found from the programs themselves; dpkg-shlibdeps is told where the
# programs' own sealing library lies, so that it is not taken for a missing dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_PACKAGING_INSTALL_PREFIX}/${QUILLET_PRIVATE_LIBDIR}")
# What the binaries do not show: the printed pages are laid out with Times New Roman's metrics,
# which Liberation Serif has; Qt's dialogs and buttons speak Russian from Qt's translations; the
# published extract takes the Russian names of countries from iso-codes, read when it runs; the
# office's register is a SQLite file through Qt's SQLite driver (a plugin, loaded when it runs),
# or a PostgreSQL server through Qt's PostgreSQL driver where an agency shares one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n, iso-codes, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")

# The RPM, for the RPM-based Russian distributions (RED OS, ROSA, ALT): the same files. Its
# library requirements are found from the binaries by rpmbuild, as dpkg-shlibdeps finds them for
# the .deb; the programs' own libraries are neither required nor offered to other packages.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE "Proprietary")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Office")
set(CPACK_RPM_PACKAGE_URL "${QUILLET_PROJECT_URL}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${QUILLET_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
set(CPACK_RPM_SPEC_MORE_DEFINE
    "%global __provides_exclude_from ^/usr/${QUILLET_PRIVATE_LIBDIR}/.*$
%global __requires_exclude ^libquillet[-_].*$
%define _build_id_links none")
# The fonts and Qt's translations go by other names on each distribution: either will do.
set(CPACK_RPM_PACKAGE_REQUIRES
    "(liberation-serif-fonts or fonts-ttf-liberation or liberation-fonts), (qt6-qttranslations or qt6-translations), (qt6-qtbase-sqlite or qt6-sql-sqlite or libqt6sql6-sqlite)")
# Folders that the system's own packages own are not claimed.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/doc /usr/share/man /usr/share/man/man1
    /usr/share/man/ru /usr/share/man/ru/man1
    /usr/share/icons /usr/share/icons/hicolor /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
foreach(size 16 22 24 32 48 64 128 256 scalable)
  if(size STREQUAL "scalable")
    set(dir "/usr/share/icons/hicolor/scalable")
  else()
    set(dir "/usr/share/icons/hicolor/${size}x${size}")
  endif()
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION "${dir}" "${dir}/apps")
endforeach()

include(CPack)
