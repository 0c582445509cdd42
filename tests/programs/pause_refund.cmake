# Pause and refund: the service against a fresh embedded database (GoogleTest),
# the two screens offscreen (Qt Test).

add_executable(test_pause_refund test_pause_refund.cpp)
target_link_libraries(test_pause_refund PRIVATE pomi_test_support pomi_test_main)
gtest_discover_tests(test_pause_refund DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)

if(POMI_WITH_GUI)
    pomi_add_qtest(test_pause_refund_screens test_pause_refund_screens.cpp)
endif()
