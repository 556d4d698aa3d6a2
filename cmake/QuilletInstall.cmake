# What `cmake --install` puts under the prefix: the window, quillet-cli, the sealing library in a
# folder of the program's own, the menu entry with its icon, the AppStream metainfo, the manual
# pages and the package's documents. Every file the installed programs need comes from here;
# nothing is read from the source or build tree at run time.

find_program(QUILLET_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUILLET_GZIP gzip REQUIRED)

set(QUILLET_PACKAGE_MAINTAINER "The Quillet developers <quillet@example.org>" CACHE STRING
    "Who answers for the package: the office that builds it with its own key names itself here")
set(QUILLET_PROJECT_URL "https://github.com/quillet/quillet" CACHE STRING
    "Home page named in the AppStream metainfo")
set(QUILLET_SCREENSHOT_URL "https://raw.githubusercontent.com/quillet/quillet/main/docs" CACHE STRING
    "Where the AppStream metainfo finds the README's screenshots")

# The sealing library and the PDF417 encoder are the programs' own, not libraries for others:
# they go into a private folder, without the link a compiler would look for, and the programs
# find them there relative to themselves, wherever the tree is unpacked.
# On Debian the folder is the multiarch one even under /usr/local, where GNUInstallDirs says
# "lib": a private folder directly under lib/ would make the package run ldconfig for nothing.
if(CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND CMAKE_LIBRARY_ARCHITECTURE)
  set(QUILLET_PRIVATE_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/quillet")
else()
  set(QUILLET_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/quillet")
endif()
file(RELATIVE_PATH _quillet_bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${QUILLET_PRIVATE_LIBDIR}")
set_target_properties(quillet quillet-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${_quillet_bin_to_lib}")

install(TARGETS quillet quillet-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The page reader, which the programs run to decode scanned files, is theirs alone: it goes
# beside their libraries, and they find it there relative to themselves.
set_target_properties(quillet-pages PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quillet-pages RUNTIME DESTINATION ${QUILLET_PRIVATE_LIBDIR})
# So is the helper the window asks for the default printer.
install(TARGETS quillet-default-printer RUNTIME DESTINATION ${QUILLET_PRIVATE_LIBDIR})
target_compile_definitions(quillet_scan PRIVATE QUILLET_PAGE_READER_FROM_BIN="${_quillet_bin_to_lib}/quillet-pages")
# So are the modules the window loads when it first prints or reads; the reader and the statement
# module find the sealing library beside themselves.
set_target_properties(quillet-reader quillet-statement PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quillet-printers quillet-reader quillet-statement quillet-workbook LIBRARY DESTINATION ${QUILLET_PRIVATE_LIBDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
target_compile_definitions(quillet_app PRIVATE QUILLET_MODULES_FROM_BIN="${_quillet_bin_to_lib}")
# A shared library is not a program: Debian wants it without the executable bit.
install(TARGETS quillet_pack quillet_pdf417
        LIBRARY DESTINATION ${QUILLET_PRIVATE_LIBDIR} NAMELINK_SKIP
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(_quillet_dist "${PROJECT_SOURCE_DIR}/dist")
set(_quillet_out "${PROJECT_BINARY_DIR}/dist")

# A new version is entered in three places: project() above, the package's changelog and the
# metainfo's releases, which also give the manual pages their date. A version missing from
# either would ship a history that stops one version early.
string(REPLACE "." "\\." _quillet_version_re "${PROJECT_VERSION}")
file(STRINGS "${_quillet_dist}/changelog" _quillet_changelog_top LIMIT_COUNT 1)
if(NOT _quillet_changelog_top MATCHES "^quillet \\(${_quillet_version_re}\\) ")
  message(FATAL_ERROR "dist/changelog: the first entry is not version ${PROJECT_VERSION}: ${_quillet_changelog_top}")
endif()
file(READ "${_quillet_dist}/${QUILLET_APP_ID}.metainfo.xml.in" _quillet_metainfo)
if(NOT _quillet_metainfo MATCHES "<release version=\"${_quillet_version_re}\" date=\"([0-9-]+)\"")
  message(FATAL_ERROR "dist/${QUILLET_APP_ID}.metainfo.xml.in: no release ${PROJECT_VERSION}")
endif()
set(QUILLET_RELEASE_DATE "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${_quillet_dist}/changelog" "${_quillet_dist}/${QUILLET_APP_ID}.metainfo.xml.in")

# The icon: the drawing itself, and the sizes the icon theme looks for, rendered from it.
set(_quillet_icon_sizes 16 22 24 32 48 64 128 256)
set(_quillet_icons)
foreach(size IN LISTS _quillet_icon_sizes)
  set(png "${_quillet_out}/icons/${size}x${size}/${QUILLET_APP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_quillet_out}/icons/${size}x${size}"
    COMMAND ${QUILLET_RSVG_CONVERT} -w ${size} -h ${size} -o "${png}" "${_quillet_dist}/quillet.svg"
    DEPENDS "${_quillet_dist}/quillet.svg"
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND _quillet_icons "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${_quillet_dist}/quillet.svg" RENAME "${QUILLET_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

install(FILES "${_quillet_dist}/${QUILLET_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${_quillet_dist}/${QUILLET_APP_ID}.metainfo.xml.in"
               "${_quillet_out}/${QUILLET_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_quillet_out}/${QUILLET_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Manual pages and the changelog, compressed as Debian keeps them (-n: no name or time stamp,
# so that the same sources give the same bytes).
# The Russian pages (dist/NAME.ru.1.in) go under man/ru, where `man -L ru` and a Russian locale
# find them.
set(_quillet_compressed)
foreach(lang en ru)
  if(lang STREQUAL "en")
    set(suffix "")
    set(mandir "${CMAKE_INSTALL_MANDIR}/man1")
  else()
    set(suffix ".${lang}")
    set(mandir "${CMAKE_INSTALL_MANDIR}/${lang}/man1")
  endif()
  foreach(name quillet quillet-cli)
    set(page "${_quillet_out}/man/${lang}/${name}.1")
    configure_file("${_quillet_dist}/${name}${suffix}.1.in" "${page}" @ONLY)
    add_custom_command(OUTPUT "${page}.gz"
      COMMAND ${QUILLET_GZIP} -9nf -k "${page}"
      DEPENDS "${page}"
      VERBATIM)
    list(APPEND _quillet_compressed "${page}.gz")
    install(FILES "${page}.gz" DESTINATION "${mandir}")
  endforeach()
endforeach()
configure_file("${_quillet_dist}/changelog" "${_quillet_out}/changelog" COPYONLY)
add_custom_command(OUTPUT "${_quillet_out}/changelog.gz"
  COMMAND ${QUILLET_GZIP} -9nf -k "${_quillet_out}/changelog"
  DEPENDS "${_quillet_out}/changelog"
  VERBATIM)
list(APPEND _quillet_compressed "${_quillet_out}/changelog.gz")
install(FILES "${_quillet_out}/changelog.gz" "${_quillet_dist}/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quillet")

add_custom_target(quillet_desktop_files ALL DEPENDS ${_quillet_icons} ${_quillet_compressed})
