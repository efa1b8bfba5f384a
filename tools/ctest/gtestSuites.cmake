# Read by CTest (a test include file, see CMakeLists.txt) when the unit tests run one process per suite: asks the
# test program for its cases and adds one test per suite, named after the suite, that runs all of the suite's cases
# in one process. Under the sanitizers a process takes a second or more to start and to check for leaks at exit, so
# this is most of the test time saved.
#
# Some cases still run in a process of their own, as a test named Suite.Case:
#  - every case that tools/ctest/gtestProperties.cmake gives properties of its own;
#  - the cases of the suites listed in VORANT_SUITES_PER_CASE below, whose cases leave state behind that a later case
#    of the same suite trips over.
# Expects VORANT_TESTS (the test program) and VORANT_TEST_ENVIRONMENT (the environment of every case).

set(VORANT_SUITES_PER_CASE
)

execute_process(COMMAND "${VORANT_TESTS}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE listingErrors RESULT_VARIABLE listingResult TIMEOUT 600)
if(NOT listingResult EQUAL 0)
  # Fails when run, with the program's own message.
  add_test(unitTests.listing "${VORANT_TESTS}" --gtest_list_tests)
  return()
endif()

# Cases named in the properties file.
set(ownCases "")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/gtestProperties.cmake" propertyLines REGEX "set_tests_properties")
foreach(line IN LISTS propertyLines)
  if(line MATCHES "set_tests_properties\\(\"?([A-Za-z0-9_/]+\\.[A-Za-z0-9_/]+)")
    list(APPEND ownCases "${CMAKE_MATCH_1}")
  endif()
endforeach()

# The listing: a suite line "Suite." (maybe followed by "  # TypeParam = ..."), then its cases indented by two spaces
# (maybe followed by "  # GetParam() = ..."). Disabled suites and cases are left out, as gtest itself leaves them out.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS listing)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(cases_${key} "")
    if(NOT suite MATCHES "(^|/)DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  elseif(suite AND line MATCHES "^  ([^ ]+)( +#.*)?$")
    set(case "${CMAKE_MATCH_1}")
    if(NOT case MATCHES "^DISABLED_")
      list(APPEND cases_${key} "${case}")
    endif()
  endif()
endforeach()

foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  set(rest "")
  list(FIND VORANT_SUITES_PER_CASE "${suite}" perCase)
  set(count 0)
  foreach(case IN LISTS cases_${key})
    list(FIND ownCases "${suite}.${case}" ownCase)
    if(NOT ownCase EQUAL -1 OR NOT perCase EQUAL -1)
      add_test("${suite}.${case}" "${VORANT_TESTS}" "--gtest_filter=${suite}.${case}")
      set_tests_properties("${suite}.${case}" PROPERTIES ENVIRONMENT "${VORANT_TEST_ENVIRONMENT}")
      list(APPEND rest "${suite}.${case}")
    else()
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    set(filter "${suite}.*")
    if(rest)
      list(JOIN rest ":" negative)
      set(filter "${filter}-${negative}")
    endif()
    add_test("${suite}" "${VORANT_TESTS}" "--gtest_filter=${filter}")
    # The longest suites start first. The time-out only stops a suite that hangs: a case takes seconds under the
    # sanitizers, and a machine loaded several times over stretches that several times.
    math(EXPR timeout "600 + 120 * ${count}")
    set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${VORANT_TEST_ENVIRONMENT}" COST ${count}
      TIMEOUT ${timeout})
  endif()
endforeach()
