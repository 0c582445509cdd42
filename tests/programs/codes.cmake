# Program codes: the service against an embedded database, and the screen.

add_executable(test_program_codes test_program_codes_db.cpp)
target_link_libraries(test_program_codes PRIVATE pomi_test_support pomi_test_main)
gtest_discover_tests(test_program_codes DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)

if(POMI_WITH_GUI)
    pomi_add_qtest(test_program_code_screen test_program_code_screen.cpp)
endif()
