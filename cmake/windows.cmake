# SPDX-License-Identifier: Apache-2.0
# The Windows build: every program in one folder, with Apache's htpasswd.exe
# beside them, as the program finds it first and as the tests run it.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

set(KEYWARDEN_HTPASSWD_EXE "" CACHE FILEPATH "Apache's htpasswd.exe (empty: cross-built by scripts/build-htpasswd-win.sh)")
if(NOT KEYWARDEN_HTPASSWD_EXE)
  message(STATUS "Cross-building Apache's htpasswd.exe (cached after the first run)")
  execute_process(
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-htpasswd-win.sh
    OUTPUT_VARIABLE built OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/build-htpasswd-win.sh failed")
  endif()
  string(REGEX REPLACE ".*\n" "" built "${built}")
  set(KEYWARDEN_HTPASSWD_EXE "${built}" CACHE FILEPATH "" FORCE)
endif()
get_filename_component(KEYWARDEN_HTPASSWD_DIR "${KEYWARDEN_HTPASSWD_EXE}" DIRECTORY)
configure_file(${KEYWARDEN_HTPASSWD_EXE} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/htpasswd.exe COPYONLY)
