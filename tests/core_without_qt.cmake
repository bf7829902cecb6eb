# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when PROGRAM, a program of the core alone, needs a Qt library:
# the core (util, net, colour, input, output, conversion) links no Qt.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed (${status})")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no shared library; the check would pass on anything")
endif()
foreach(library IN LISTS needed)
  if(library MATCHES "libQt")
    message(FATAL_ERROR "The core links Qt: ${PROGRAM} needs ${library}")
  endif()
endforeach()
message(STATUS "${PROGRAM} needs: ${needed}")
