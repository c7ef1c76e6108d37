target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/useridprovider.h
    ${CMAKE_CURRENT_LIST_DIR}/savedsegmentsstore.h ${CMAKE_CURRENT_LIST_DIR}/savedsegmentsstore.cpp
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/apprepository.h ${CMAKE_CURRENT_LIST_DIR}/apprepository.cpp
)
