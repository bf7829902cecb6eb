# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into STAGING as `cmake --install` does for a user and
# checks the tree: exactly the programs, the desktop files and the manual
# pages, each valid, and the programs answering with the project's version.
# Set by the caller: BUILD_DIR STAGING VERSION ID WITH_GUI ICON_SIZES BINDIR LIBEXECDIR DATADIR MANDIR DOCDIR.

file(REMOVE_RECURSE "${STAGING}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGING}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}\n${err}")
endif()

set(desktop_file "${DATADIR}/applications/${ID}.desktop")
set(metainfo "${DATADIR}/metainfo/${ID}.metainfo.xml")
# Each command in BINDIR is a launcher of the program under LIBEXECDIR.
set(expected "${BINDIR}/vemora-convert" "${LIBEXECDIR}/vemora/vemora-convert" "${MANDIR}/man1/vemora-convert.1"
    "${DOCDIR}/copyright")
if(WITH_GUI)
  list(APPEND expected "${BINDIR}/vemora" "${LIBEXECDIR}/vemora/vemora" "${MANDIR}/man1/vemora.1" "${desktop_file}" "${metainfo}"
       "${DATADIR}/icons/hicolor/scalable/apps/${ID}.svg")
  foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/${ID}.png")
  endforeach()
endif()

# Exactly these files: anything more (the form, the logo folder) is a file
# the installed program never reads.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${STAGING}" "${STAGING}/*")
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(extra ${installed})
list(REMOVE_ITEM extra ${expected})
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
if(extra)
  message(FATAL_ERROR "installed but never read by the programs: ${extra}")
endif()

# Each PNG icon is as large as the folder it lies in says: the width and
# height are the big-endian words at bytes 16 and 20 of the PNG header.
foreach(size IN LISTS ICON_SIZES)
  if(NOT WITH_GUI)
    break()
  endif()
  file(READ "${STAGING}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${ID}.png" header HEX OFFSET 16 LIMIT 8)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" hex_size "${hex_size}")
  string(LENGTH "${hex_size}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  string(TOLOWER "${zeros}${hex_size}${zeros}${hex_size}" want)
  if(NOT header STREQUAL want)
    message(FATAL_ERROR "the ${size}x${size} icon is not ${size} by ${size} pixels (header ${header})")
  endif()
endforeach()

function(expect_success what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
endfunction()

if(WITH_GUI)
  expect_success("desktop-file-validate" desktop-file-validate "${STAGING}/${desktop_file}")
  expect_success("appstreamcli validate" appstreamcli validate --no-net "${STAGING}/${metainfo}")

  file(READ "${STAGING}/${metainfo}" metainfo_text)
  if(NOT metainfo_text MATCHES "<release version=\"${VERSION}\"")
    message(FATAL_ERROR "the metainfo's release is not the project's version ${VERSION}:\n${metainfo_text}")
  endif()
  file(READ "${STAGING}/${desktop_file}" desktop_text)
  if(NOT desktop_text MATCHES "\nIcon=${ID}\n" OR NOT metainfo_text MATCHES "<launchable type=\"desktop-id\">${ID}.desktop<")
    message(FATAL_ERROR "the desktop file, its icon and the metainfo do not share the id ${ID}")
  endif()
endif()

# The manual page describes every option the program lists (Qt's
# --help-all aside).
execute_process(COMMAND "${STAGING}/${BINDIR}/vemora-convert" --help OUTPUT_VARIABLE help)
file(READ "${STAGING}/${MANDIR}/man1/vemora-convert.1" manual)
string(REGEX MATCHALL "\n  (-[a-z], )?--[a-z-]+" listed "${help}")
foreach(entry IN LISTS listed)
  string(REGEX REPLACE ".*--" "" option "${entry}")
  string(REPLACE "-" "\\-" man_form "${option}")
  string(FIND "${manual}" "\\-\\-${man_form}" at)
  if(at EQUAL -1 AND NOT option STREQUAL "help-all")
    message(SEND_ERROR "the manual page does not describe --${option}")
  endif()
endforeach()
if(NOT listed)
  message(FATAL_ERROR "no options found in vemora-convert --help:\n${help}")
endif()

execute_process(COMMAND "${STAGING}/${BINDIR}/vemora-convert" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "vemora-convert ${VERSION}\n")
  message(FATAL_ERROR "the installed vemora-convert --version said (${status}) \"${out}\" ${err}, not \"vemora-convert ${VERSION}\"")
endif()
