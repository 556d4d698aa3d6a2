# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh builds it with
# Debian's hardening flags and checks it with lintian). It holds what `cmake --install` installs,
# under /usr.

set(CPACK_PACKAGE_NAME "quillet")
set(CPACK_PACKAGE_VENDOR "The Quillet developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QUILLET_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statement of income, property and obligations of a civil servant")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# Only what the programs need; tests, benchmarks and fuzzers are never installed anyway.
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLET_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLET_PROJECT_URL}")
# The synopsis above comes first; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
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

# The libraries are found from the programs themselves; dpkg-shlibdeps is told where the
# programs' own sealing library lies, so that it is not taken for a missing dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_PACKAGING_INSTALL_PREFIX}/${QUILLET_PRIVATE_LIBDIR}")
# What the binaries do not show: the printed pages are laid out with Times New Roman's metrics,
# which Liberation Serif has; Qt's dialogs and buttons speak Russian from Qt's translations; the
# published extract takes the Russian names of countries from iso-codes, read when it runs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n, iso-codes")

include(CPack)
