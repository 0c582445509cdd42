# The program report's service against an embedded database, with the
# upgrade step that adds the indexes it reads through.

add_executable(test_program_reports test_program_reports.cpp)
target_link_libraries(test_program_reports PRIVATE pomi_test_support pomi_test_main)
gtest_discover_tests(test_program_reports DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
