# Configures the project as if GoogleTest were not installed: configuring must succeed, leave
# the unit tests out and say so.
#   cmake -DSOURCE_DIR=<source> -DBUILD_DIR=<folder> -P configure_without_gtest.cmake
file(REMOVE_RECURSE "${BUILD_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G Ninja
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DWAVECAST_BUILD_TESTS=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configure without GoogleTest failed:\n${out}${err}")
endif()
if(NOT err MATCHES "GoogleTest not found: the unit and whole-program tests are left out")
  message(FATAL_ERROR "no message about the missing GoogleTest:\n${err}")
endif()
# Nothing in the generated build may link GoogleTest.
file(READ "${BUILD_DIR}/build.ninja" rules)
if(rules MATCHES "libgtest|-lgtest")
  message(FATAL_ERROR "the build still links GoogleTest")
endif()
file(REMOVE_RECURSE "${BUILD_DIR}")
