# Script run after a test program is built: lists its tests and writes one CTest test per suite,
# run as one process with a filter. A process per test would pay the program's start-up (and a
# sanitizer's) once for each of thousands of tests.
#
# Variables: TEST_PROGRAM (the program), PREFIX (put before each suite's name), CTEST_FILE (what
# to write).
execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

# A parameter's printout may hold the characters that split or join CMake lists; suite lines
# never do, so they go before the listing becomes a list.
string(REGEX REPLACE "[][;\\\\]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
foreach(line IN LISTS lines)
  # "Suite." or "Instance/Suite.  # TypeParam = ..." at the start of a line; tests are indented.
  if(line MATCHES "^([^ ]+)\\.")
    string(APPEND tests "add_test([==[${PREFIX}${CMAKE_MATCH_1}]==] [==[${TEST_PROGRAM}]==] "
                        "[==[--gtest_filter=${CMAKE_MATCH_1}.*]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${tests}")
