target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/segmentordering.h ${CMAKE_CURRENT_LIST_DIR}/segmentordering.cpp
)
