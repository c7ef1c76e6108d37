target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/autherrors.h ${CMAKE_CURRENT_LIST_DIR}/autherrors.cpp
)
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
