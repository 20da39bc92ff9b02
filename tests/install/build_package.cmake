# Builds the Debian package with the README's commands, in a build directory of its own:
#   cmake -DSOURCE_DIR=<source> -DBUILD_DIR=<folder> -P build_package.cmake
file(REMOVE_RECURSE "${BUILD_DIR}")
foreach(step "--preset;package;-B;${BUILD_DIR}" "--build;${BUILD_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" ${step} WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake ${step} ended with ${status}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack ended with ${status}")
endif()
