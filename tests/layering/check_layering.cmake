# Keeps the dependencies one way: reads the link picture the configure step writes (one line per
# direct link, "target dependency") and the source picture (one line per source, "target path"),
# and fails, naming the path, when a target reaches one it must not, directly or through others.
# A target that includes another's header depends on it as if it linked it.
#   cmake -DPICTURE=build/link-picture.txt -DSOURCES=build/source-picture.txt
#         [-DEXTRA_LINKS="a b;c d"] [-DEXTRA_INCLUDES="a quillet/X.h;..."] -P check_layering.cmake
# EXTRA_LINKS adds links to the picture, EXTRA_INCLUDES includes to a target's sources, to show
# that a dependency put back is caught.

cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${PICTURE}")
  message(FATAL_ERROR "No link picture at '${PICTURE}'")
endif()
if(NOT EXISTS "${SOURCES}")
  message(FATAL_ERROR "No source picture at '${SOURCES}'")
endif()
file(STRINGS "${PICTURE}" lines)
list(APPEND lines ${EXTRA_LINKS})

# Who owns each header, by the name it is included with ("quillet/entry/TableFrame.h"), and
# what each target's sources include of the program's headers.
file(STRINGS "${SOURCES}" source_lines)
set(source_targets "")
foreach(line IN LISTS source_lines)
  if(NOT line MATCHES "^([^ ]+) (.+)$")
    message(FATAL_ERROR "Unreadable line in the source picture: '${line}'")
  endif()
  set(target "${CMAKE_MATCH_1}")
  set(path "${CMAKE_MATCH_2}")
  string(MAKE_C_IDENTIFIER "${target}" id)
  list(APPEND "sources_${id}" "${path}")
  list(APPEND source_targets "${target}")
  if(path MATCHES "^.*/(quillet/[^ ]+\\.h)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" header)
    set("owner_${header}" "${target}")
  endif()
endforeach()
list(REMOVE_DUPLICATES source_targets)
foreach(extra IN LISTS EXTRA_INCLUDES)
  if(extra MATCHES "^([^ ]+) (.+)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" id)
    list(APPEND "extra_includes_${id}" "${CMAKE_MATCH_2}")
  endif()
endforeach()
foreach(target IN LISTS source_targets)
  string(MAKE_C_IDENTIFIER "${target}" id)
  set(included ${extra_includes_${id}})
  foreach(path IN LISTS "sources_${id}")
    if(NOT EXISTS "${path}")
      continue()
    endif()
    file(STRINGS "${path}" includes REGEX "^#include [\"<]quillet/")
    foreach(include IN LISTS includes)
      if(include MATCHES "^#include [\"<](quillet/[^\">]+)[\">]")
        list(APPEND included "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES included)
  foreach(header IN LISTS included)
    string(MAKE_C_IDENTIFIER "${header}" hid)
    set(owner "${owner_${hid}}")
    if(owner AND NOT owner STREQUAL target)
      list(APPEND lines "${target} ${owner}")
    endif()
  endforeach()
endforeach()

set(nodes "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ ]+) ([^ ]+)$")
    message(FATAL_ERROR "Unreadable line in the link picture: '${line}'")
  endif()
  string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" from)
  list(APPEND "links_${from}" "${CMAKE_MATCH_2}")
  list(APPEND nodes "${CMAKE_MATCH_1}")
endforeach()
if(NOT nodes)
  message(FATAL_ERROR "The link picture '${PICTURE}' is empty")
endif()

# Every target the one given reaches, each as "target<-the one it was reached from".
function(reached start out)
  set(seen "${start}")
  set(queue "${start}")
  set(result "")
  while(queue)
    list(POP_FRONT queue node)
    string(MAKE_C_IDENTIFIER "${node}" id)
    foreach(next IN LISTS "links_${id}")
      if(NOT next IN_LIST seen)
        list(APPEND seen "${next}")
        list(APPEND queue "${next}")
        list(APPEND result "${next}<-${node}")
      endif()
    endforeach()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# "a -> b -> c" for a target reached from start.
function(path_to start target reached_list out)
  set(path "${target}")
  set(node "${target}")
  while(NOT node STREQUAL start)
    foreach(entry IN LISTS reached_list)
      if(entry MATCHES "^(.+)<-(.+)$" AND CMAKE_MATCH_1 STREQUAL node)
        set(node "${CMAKE_MATCH_2}")
        break()
      endif()
    endforeach()
    string(PREPEND path "${node} -> ")
  endwhile()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(violations "")

# check(target FORBID pattern... | ONLY pattern...): with FORBID no reached target may match a
# pattern; with ONLY every reached target must match one. A target this build does not define
# (a configuration without it) is not checked.
function(check start kind)
  if(NOT start IN_LIST nodes)
    return()
  endif()
  reached("${start}" reached_list)
  foreach(entry IN LISTS reached_list)
    string(REGEX REPLACE "<-.*$" "" target "${entry}")
    set(matched FALSE)
    foreach(pattern IN LISTS ARGN)
      if(target MATCHES "${pattern}")
        set(matched TRUE)
      endif()
    endforeach()
    if((kind STREQUAL "FORBID" AND matched) OR (kind STREQUAL "ONLY" AND NOT matched))
      path_to("${start}" "${target}" "${reached_list}" path)
      set_property(GLOBAL APPEND PROPERTY violations "${path}")
    endif()
  endforeach()
endfunction()

set(widgets "^Qt6::(Widgets|PrintSupport|OpenGLWidgets)$")
set(above_core "^quillet_(platform|entry|scan|scan_ui|print|app|cli_commands|xlsx|office)$")

# The core stands on Qt Core alone, in four layers: the model, then files, then the editing
# state and the office's register side by side.
check(quillet_model ONLY "^quillet_options$" "^Qt6::Core$")
check(quillet_files ONLY "^quillet_(model|options)$" "^Qt6::Core$")
check(quillet_editing ONLY "^quillet_(model|files|options)$" "^Qt6::Core$")
check(quillet_register ONLY "^quillet_(model|files|options)$" "^Qt6::Core$")
# The register's database: the core's register and Qt SQL, nothing that draws or edits.
check(quillet_office ONLY "^quillet_(model|files|register|options|xlsx)$" "^Qt6::(Core|Sql)$"
      "^PkgConfig::XLSXWRITER$" "^ZLIB::ZLIB$")
# What the desktop offers sits below everything that uses it and uses nothing of the program's.
check(quillet_platform ONLY "^quillet_options$" "^Qt6::(Core|Gui)$" "^X11::X11$")
# Printing links no reader and no widget: the print run is handed its symbol check.
check(quillet_print FORBID "^quillet_(scan|scan_ui|entry|app|platform|cli_commands|editing|register|office)$"
      "^PkgConfig::ZXING$" "^Qt6::Pdf$" "${widgets}")
# Reading, and the scan dialog on top of it, know nothing of data entry or the window.
check(quillet_scan FORBID "^quillet_(entry|app|scan_ui|platform|print|editing|register|office)$" "${widgets}")
check(quillet_scan_ui FORBID "^quillet_(entry|app|print|register|office)$")
# The entry fields know nothing of the window, of reading or of the office.
check(quillet_entry FORBID "^quillet_(app|scan|scan_ui|print|register|office|xlsx)$")
# The spreadsheets stand on the register's tables.
check(quillet_xlsx FORBID "${above_core}" "^quillet_editing$" "^Qt6::Gui$" "${widgets}")
# The command line never links a widget, an entry field or the desktop's keyboard.
check(quillet_cli_commands FORBID "^quillet_(entry|app|scan_ui|platform)$" "^X11::" "${widgets}")
check(quillet-cli FORBID "^quillet_(entry|app|scan_ui|platform)$" "^X11::" "${widgets}")
check(quillet-pages FORBID "^quillet_(entry|app|scan_ui|platform|print)$" "^X11::" "${widgets}")

get_property(violations GLOBAL PROPERTY violations)
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Links that run the wrong way:\n  ${text}")
endif()
message(STATUS "The links run one way")
