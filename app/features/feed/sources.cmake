target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/articleranking.h ${CMAKE_CURRENT_LIST_DIR}/articleranking.cpp
)
