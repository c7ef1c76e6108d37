target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/notificationservice.h ${CMAKE_CURRENT_LIST_DIR}/notificationservice.cpp
)
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
