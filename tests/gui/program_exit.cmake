# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the entry harness in MODE inside WORK_DIR and checks that the program
# showed its window, said "Exiting.." last and ended with status 0; after a
# close during a run, that nothing was written.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${HARNESS} ${MODE} WORKING_DIRECTORY "${WORK_DIR}"
                OUTPUT_VARIABLE out RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${MODE}: exit status ${status}, expected 0. Output:\n${out}")
endif()
if(NOT out MATCHES "shown: \"Vemora\" 1100x1080 resizable=1\n")
  message(FATAL_ERROR "${MODE}: the 1100x1080 \"Vemora\" window, open to resizing, was not shown. Output:\n${out}")
endif()
if(NOT out MATCHES "\nExiting\\.\\.\n$")
  message(FATAL_ERROR "${MODE}: \"Exiting..\" is not the last line. Output:\n${out}")
endif()
if(MODE STREQUAL "close-during-run")
  if(NOT out MATCHES "closing during the run\n")
    message(FATAL_ERROR "${MODE}: the window was not closed during a run. Output:\n${out}")
  endif()
  file(GLOB written "${WORK_DIR}/Output/*")
  if(written)
    message(FATAL_ERROR "${MODE}: the cancelled run wrote ${written}")
  endif()
endif()
