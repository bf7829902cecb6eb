# SPDX-License-Identifier: GPL-3.0-or-later
# Runs vemora-convert on a generated picture, as a user would from a shell.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${MAKE_PICTURE}" "${WORK_DIR}/sample photo.png" 120 80 COMMAND_ERROR_IS_FATAL ANY)

foreach(mode MaxColor Random Average)
  execute_process(COMMAND "${CONVERT}" --output-dir "${WORK_DIR}/out-${mode}" --mode ${mode} --seed 3 --detail 20
                          -- "${WORK_DIR}/sample photo.png"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${mode}: exit ${status}\n${out}\n${err}")
  endif()
  foreach(name "sample photo_net.png" "sample photo_color_output.png" "sample photo_output.svg")
    if(NOT EXISTS "${WORK_DIR}/out-${mode}/${name}")
      message(FATAL_ERROR "${mode}: ${name} missing")
    endif()
  endforeach()
  if(EXISTS "${WORK_DIR}/Output")
    message(FATAL_ERROR "the batch program must not write the window's fixed copy")
  endif()
endforeach()

# One bad picture among good ones: the others are converted, the status says failure.
execute_process(COMMAND "${CONVERT}" --quiet --output-dir "${WORK_DIR}/mixed" "${WORK_DIR}/missing.png"
                        "${WORK_DIR}/sample photo.png"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "missing.png: The picture .* does not exist")
  message(FATAL_ERROR "a missing picture must fail with a message; got ${status}: ${err}")
endif()
if(NOT EXISTS "${WORK_DIR}/mixed/sample photo_output.svg")
  message(FATAL_ERROR "the good picture was not converted after the bad one")
endif()

execute_process(COMMAND "${CONVERT}" --detail x "${WORK_DIR}/sample photo.png" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "--detail")
  message(FATAL_ERROR "a malformed number must be a usage error naming the option; got ${status}: ${err}")
endif()

# Names with letters beyond ASCII and a leading dash.
file(COPY_FILE "${WORK_DIR}/sample photo.png" "${WORK_DIR}/-Fluß März.png")
execute_process(COMMAND "${CONVERT}" --quiet --output-dir "${WORK_DIR}/names" -- "${WORK_DIR}/-Fluß März.png"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK_DIR}/names/-Fluß März_output.svg")
  message(FATAL_ERROR "a name with a dash and umlauts: ${status}: ${err}")
endif()

# An output folder that is a file.
file(WRITE "${WORK_DIR}/not-a-folder" "x")
execute_process(COMMAND "${CONVERT}" --quiet --output-dir "${WORK_DIR}/not-a-folder" "${WORK_DIR}/sample photo.png"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "is not a folder")
  message(FATAL_ERROR "an output folder that is a file must fail with a message; got ${status}: ${err}")
endif()

# Without --detail the detail area is a tenth of the shorter side (80 / 10),
# around the middle; each converted picture's line says which were used.
execute_process(COMMAND "${CONVERT}" --output-dir "${WORK_DIR}/defaults" "${WORK_DIR}/sample photo.png"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "sample photo.png: centre 60,40, detail 8 -> ")
  message(FATAL_ERROR "the default centre and detail area: ${status}: ${out} ${err}")
endif()

# --help lists --help-all; it shows the whole help and converts nothing.
execute_process(COMMAND "${CONVERT}" --help-all "${WORK_DIR}/sample photo.png"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "--output-dir" OR NOT out MATCHES "--jobs" OR EXISTS "${WORK_DIR}/Output")
  message(FATAL_ERROR "--help-all: ${status}: ${out} ${err}")
endif()
