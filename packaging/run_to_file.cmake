# Runs a command and keeps its standard output in a file; the build fails when the command
# fails or prints nothing, and no partial file is left behind:
#   cmake "-DCOMMAND=<program>;<arg>;..." -DOUTPUT=<file> -P run_to_file.cmake
execute_process(COMMAND ${COMMAND} OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE status)
if(EXISTS "${OUTPUT}.tmp")
  file(SIZE "${OUTPUT}.tmp" size)
else()
  set(size 0)
endif()
if(NOT status EQUAL 0 OR size EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  list(JOIN COMMAND " " shown)
  message(FATAL_ERROR "'${shown}' ended with status ${status} after ${size} bytes of output")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
