# The made-up centre of "pomiadmin generate" on real embedded databases.

add_executable(test_generate test_generate.cpp)
target_link_libraries(test_generate PRIVATE pomi_project pomi_test_support pomi_test_main)
gtest_discover_tests(test_generate DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
