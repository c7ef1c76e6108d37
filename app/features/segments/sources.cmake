target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/segmentordering.h ${CMAKE_CURRENT_LIST_DIR}/segmentordering.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentsbloc.h ${CMAKE_CURRENT_LIST_DIR}/segmentsbloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentlistmodel.h ${CMAKE_CURRENT_LIST_DIR}/segmentlistmodel.cpp
)
# QML type registration includes these headers by file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
