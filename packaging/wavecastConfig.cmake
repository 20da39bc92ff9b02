# The wavecast libraries for find_package(wavecast 0.1 CONFIG REQUIRED): the targets
# wavecast::logging, wavecast::cmdline, wavecast::cmdline_args (RunCommandLine(root), which reads
# the process's arguments itself) and wavecast::runtime.
include(${CMAKE_CURRENT_LIST_DIR}/wavecastTargets.cmake)
