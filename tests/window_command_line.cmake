# SPDX-License-Identifier: GPL-3.0-or-later
# The window program's command line: what it prints, how it ends, and which
# picture the window opens with. VEMORA is the program, PROBE the same entry
# reporting the image field; VERSION the project's version; WORK_DIR scratch.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/pictures")

# expect(NAME PROGRAM STATUS STDOUT_REGEX STDERR_REGEX ARGS...), run in WORK_DIR.
function(expect name program status out_regex err_regex)
  execute_process(COMMAND "${program}" ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" TIMEOUT 60
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got STREQUAL "${status}" OR NOT out MATCHES "${out_regex}" OR NOT err MATCHES "${err_regex}")
    message(SEND_ERROR "${name}: expected status ${status}, output matching \"${out_regex}\" and errors "
                       "matching \"${err_regex}\"; got ${got}:\n${out}\n${err}")
  endif()
endfunction()

expect("version" "${VEMORA}" 0 "^vemora ${VERSION}\n$" "" --version)
expect("short version" "${VEMORA}" 0 "^vemora ${VERSION}\n$" "" -v)
expect("help" "${VEMORA}" 0 "Usage: [^\n]*vemora \\[options\\] \\[picture\\]\n.*--version" "" --help)
expect("unknown option" "${VEMORA}" 2 "^$" "vemora: Unknown option 'bogus'" --bogus)
expect("two pictures" "${VEMORA}" 2 "^$" "vemora: Only one picture" a.png b.png)

# A relative picture is taken from the working directory; the path need not
# exist yet, as a typed path need not.
expect("relative picture" "${PROBE}" 0 "image field: ${WORK_DIR}/pictures/sea view.png\n" "" "pictures/sea view.png")
expect("absolute picture" "${PROBE}" 0 "image field: /elsewhere/photo.jpg\n" "" /elsewhere/photo.jpg)
expect("no picture" "${PROBE}" 0 "image field: \n" "")
expect("name with a dash" "${PROBE}" 0 "image field: ${WORK_DIR}/-dash.png\n" "" -- -dash.png)

# Help and the version are text only: they need no display at all.
unset(ENV{QT_QPA_PLATFORM})
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
expect("version without a display" "${VEMORA}" 0 "^vemora ${VERSION}\n$" "" --version)
expect("help without a display" "${VEMORA}" 0 "Usage: [^\n]*vemora \\[options\\] \\[picture\\]\n" "" --help)
