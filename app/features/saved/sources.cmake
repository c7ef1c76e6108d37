target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/digestorder.h ${CMAKE_CURRENT_LIST_DIR}/digestorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/digestqueue.h ${CMAKE_CURRENT_LIST_DIR}/digestqueue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/digestlistmodel.h ${CMAKE_CURRENT_LIST_DIR}/digestlistmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/savedbloc.h ${CMAKE_CURRENT_LIST_DIR}/savedbloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/savedpagecontroller.h ${CMAKE_CURRENT_LIST_DIR}/savedpagecontroller.cpp
)
# QML type registration includes these headers by file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
