# Program sale: the payment rules, storing sales against an embedded database
# (and the shared server when the test command runs one), and the screen.

add_executable(test_program_sales test_program_sale_rules.cpp test_program_sales_db.cpp)
target_link_libraries(test_program_sales PRIVATE pomi_test_support pomi_test_main)
pomi_discover_server_tests(test_program_sales DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)

if(POMI_WITH_GUI)
    pomi_add_qtest(test_program_sale_screen test_program_sale_screen.cpp)
endif()
