# Runs the entry harness in MODE and checks that the program showed its
# window, said "Exiting.." last and ended with status 0.
execute_process(COMMAND ${HARNESS} ${MODE} OUTPUT_VARIABLE out RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${MODE}: exit status ${status}, expected 0. Output:\n${out}")
endif()
if(NOT out MATCHES "shown: \"Vemora\" 1100x1080 fixed=1\n")
  message(FATAL_ERROR "${MODE}: the fixed 1100x1080 \"Vemora\" window was not shown. Output:\n${out}")
endif()
if(NOT out MATCHES "\nExiting\\.\\.\n$")
  message(FATAL_ERROR "${MODE}: \"Exiting..\" is not the last line. Output:\n${out}")
endif()
