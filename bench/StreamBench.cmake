# The report windows streaming their lists (streambench.cpp).
if(POMI_WITH_GUI)
    add_executable(streambench ${CMAKE_CURRENT_LIST_DIR}/streambench.cpp)
    target_link_libraries(streambench PRIVATE pomi_screens)
    set_target_properties(streambench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/run/bin")
endif()
