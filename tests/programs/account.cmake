# The member account screen: its service against an embedded database, and
# the screen offscreen.

add_executable(test_member_account test_member_account_db.cpp)
target_link_libraries(test_member_account PRIVATE pomi_test_support pomi_test_main)
pomi_discover_server_tests(test_member_account DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)

if(POMI_WITH_GUI)
    pomi_add_qtest(test_member_account_screen test_member_account_screen.cpp)
    pomi_add_qtest(test_account_flow test_account_flow.cpp)
endif()
