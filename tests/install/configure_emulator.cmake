# Configures the project as a cross build with an emulator does and checks that every generator
# of installed files (the four completion files and the manual page) runs through the emulator.
#   cmake -DSOURCE_DIR=<source> -DBUILD_DIR=<folder> -P configure_emulator.cmake
file(REMOVE_RECURSE "${BUILD_DIR}")
set(emulator "/opt/emulator/run-target")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G Ninja
          -DWAVECAST_BUILD_TESTS=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=${emulator}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}${err}")
endif()
file(READ "${BUILD_DIR}/build.ninja" rules)
set(missing)
# "." stands for the ";" between the words that run_to_file.cmake receives.
foreach(generator "wavecast.completion.bash" "wavecast.completion.zsh" "wavecast.completion.fish"
                  "wavecast.completion.powershell" "manpage_gen [^ \n]*wavecast\\.1")
  if(NOT rules MATCHES "COMMAND = [^\n]*${generator}")
    list(APPEND missing "${generator} (no such command)")
  elseif(NOT rules MATCHES "COMMAND = [^\n]*${emulator}[ ;][^ \n]*${generator}")
    list(APPEND missing "${generator}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " shown)
  message(FATAL_ERROR "generators not run through the emulator:\n  ${shown}")
endif()
file(REMOVE_RECURSE "${BUILD_DIR}")
