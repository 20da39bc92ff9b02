# Installs the build into a fresh prefix, named relative to its parent folder as a user may
# type it, so that nothing installed may keep the relative name:
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -P install_prefix.cmake
file(REMOVE_RECURSE "${PREFIX}")
get_filename_component(parent "${PREFIX}" DIRECTORY)
get_filename_component(name "${PREFIX}" NAME)
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${name}"
                WORKING_DIRECTORY "${parent}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${status}")
endif()
