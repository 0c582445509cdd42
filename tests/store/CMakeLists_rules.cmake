add_executable(test_rules test_rules.cpp)
target_link_libraries(test_rules PRIVATE pomi_project GTest::gtest_main)
gtest_discover_tests(test_rules)
