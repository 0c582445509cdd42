# The centre's server commands of pomiadmin (server-setup, move-to-server,
# join) on a server of their own, and the encrypted wire to every server.

add_executable(test_centre_server test_server_commands.cpp test_wire_crypt.cpp
    "${PROJECT_SOURCE_DIR}/src/apps/pomiadmin/ServerTools.cpp")
target_include_directories(test_centre_server PRIVATE "${PROJECT_SOURCE_DIR}/src/apps/pomiadmin")
target_link_libraries(test_centre_server PRIVATE pomi_test_support pomi_test_main)
target_compile_definitions(test_centre_server PRIVATE POMIADMIN="$<TARGET_FILE:pomiadmin>"
    POMI_SCRIPTS_DIR="${PROJECT_SOURCE_DIR}/scripts")
add_dependencies(test_centre_server pomiadmin)
pomi_discover_server_tests(test_centre_server DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
