# The guide's quick start is examples/hello as it is: the guide's first C++ block is the
# program's source, byte for byte.
#   cmake -DGUIDE=docs/library.md -DPROGRAM=examples/hello/hello.cpp -P quick_start.cmake
file(READ "${GUIDE}" guide)
file(READ "${PROGRAM}" program)
set(fence "```c++\n")
string(FIND "${guide}" "${fence}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${GUIDE} has no C++ block")
endif()
string(LENGTH "${fence}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${guide}" ${start} -1 rest)
string(FIND "${rest}" "```" end)
string(SUBSTRING "${rest}" 0 ${end} block)
if(NOT block STREQUAL program)
  message(FATAL_ERROR "the quick start of ${GUIDE} is not ${PROGRAM}: copy the program there")
endif()
