# Run by ctest (a test directory's include file): lists the test suites of one GoogleTest program
# and adds one test per suite, which runs the suite's cases in one process.
# Set before including: PROGRAM (the program's path), LABEL, WORKDIR.
if(NOT EXISTS "${PROGRAM}")
    add_test("${PROGRAM}_NOT_BUILT" "${PROGRAM}")
    return()
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE ignored RESULT_VARIABLE listed
                TIMEOUT 60)
if(NOT listed EQUAL 0)
    add_test("${PROGRAM}_NOT_LISTED" "${PROGRAM}" --gtest_list_tests)
    return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A suite's line is its name and a dot at the start of the line ("Prefix/Suite.", maybe
    # followed by "  # TypeParam = ..."); its cases are indented below it.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${suite}" "${PROGRAM}" "--gtest_filter=${suite}.*")
        set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${WORKDIR}" LABELS "${LABEL}"
                             TIMEOUT 600)
    endif()
endforeach()
