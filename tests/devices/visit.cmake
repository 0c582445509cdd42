# Visit check-in tests.

# The decision table (pure rules).
add_executable(test_visit_rules test_visit_rules.cpp)
target_link_libraries(test_visit_rules PRIVATE pomi_project GTest::gtest_main)
gtest_discover_tests(test_visit_rules)

# The statements of the visit screen against a real embedded database.
add_executable(test_visit_store test_visit_store.cpp)
target_link_libraries(test_visit_store PRIVATE pomi_test_support pomi_project pomi_test_main)
gtest_discover_tests(test_visit_store DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

if(POMI_WITH_GUI)
    pomi_add_qtest(test_visit_screen test_visit_screen.cpp)
endif()
