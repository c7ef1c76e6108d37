target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/notificationservice.h ${CMAKE_CURRENT_LIST_DIR}/notificationservice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/languagebloc.h ${CMAKE_CURRENT_LIST_DIR}/languagebloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profilebloc.h ${CMAKE_CURRENT_LIST_DIR}/profilebloc.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
