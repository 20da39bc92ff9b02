# Configures the project with the least a builder may have: no GoogleTest (a packager's
# machine) and generation off (a cross build whose programs cannot run). Configuring must
# succeed and say what is left out; nothing may link GoogleTest, and nothing may run a built
# program to generate files or install what such a run would make.
#   cmake -DSOURCE_DIR=<source> -DBUILD_DIR=<folder> -P configure_minimal.cmake
file(REMOVE_RECURSE "${BUILD_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G Ninja
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DWAVECAST_BUILD_TESTS=ON
          -DWAVECAST_GENERATE_FILES=OFF
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}${err}")
endif()
if(NOT err MATCHES "GoogleTest not found: the unit and whole-program tests are left out")
  message(FATAL_ERROR "no message about the missing GoogleTest:\n${err}")
endif()
if(NOT out MATCHES "WAVECAST_GENERATE_FILES is off: no completion files and no manual page")
  message(FATAL_ERROR "no message about generation being off:\n${out}")
endif()
file(READ "${BUILD_DIR}/build.ninja" rules)
if(rules MATCHES "libgtest|-lgtest")
  message(FATAL_ERROR "the build still links GoogleTest")
endif()
if(rules MATCHES "completion;bash|manpage_gen [^ ]*wavecast\\.1")
  message(FATAL_ERROR "the build still runs built programs to generate files")
endif()
file(READ "${BUILD_DIR}/packaging/cmake_install.cmake" install_rules)
if(install_rules MATCHES "completions/(bash|zsh|fish|powershell)/|wavecast\\.1")
  message(FATAL_ERROR "generated files are still installed")
endif()
file(REMOVE_RECURSE "${BUILD_DIR}")
