# SPDX-License-Identifier: GPL-3.0-or-later
# Runs vemora-convert, as a user would, on pictures of every format whose
# headers claim 36000 x 25921 = 933,156,000 pixels: just above the ceiling,
# yet below OpenCV's own default limit, so only the ceiling refuses them.
# Each must be refused from its header, with the message and status 1.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# The program must set OpenCV's limit itself, not find it set.
unset(ENV{OPENCV_IO_MAX_IMAGE_PIXELS})
execute_process(COMMAND "${WRITE_HEADERS}" "${WORK_DIR}" 36000 25921
                OUTPUT_VARIABLE names COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${names}" names)
string(REPLACE "\n" ";" names "${names}")

foreach(name IN LISTS names)
  execute_process(COMMAND "${CONVERT}" --quiet --output-dir "${WORK_DIR}/out" -- "${name}"
                  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(expected "The picture \"${name}\" has more than 933,120,000 pixels, the most this program converts.")
  string(FIND "${err}" "${expected}" at)
  if(NOT status EQUAL 1 OR at EQUAL -1)
    message(SEND_ERROR "${name}: expected status 1 and\n  ${expected}\ngot ${status}:\n${out}${err}")
  endif()
endforeach()

file(GLOB written "${WORK_DIR}/out/*")
if(written)
  message(SEND_ERROR "refused pictures left outputs: ${written}")
endif()
