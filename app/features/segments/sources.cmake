target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/segmentordering.h ${CMAKE_CURRENT_LIST_DIR}/segmentordering.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentsbloc.h ${CMAKE_CURRENT_LIST_DIR}/segmentsbloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentlistmodel.h ${CMAKE_CURRENT_LIST_DIR}/segmentlistmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentcardrules.h ${CMAKE_CURRENT_LIST_DIR}/segmentcardrules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmentspagecontroller.h ${CMAKE_CURRENT_LIST_DIR}/segmentspagecontroller.cpp
)
# QML type registration includes these headers by file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The segments page and its carousels.
list(APPEND TIDELARK_QML_FILES
    features/segments/qml/SegmentsPage.qml
    features/segments/qml/SegmentCarousel.qml
    features/segments/qml/SegmentCarouselCard.qml
)
