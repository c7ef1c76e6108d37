target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/digestorder.h ${CMAKE_CURRENT_LIST_DIR}/digestorder.cpp
)
