target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linkopener.h ${CMAKE_CURRENT_LIST_DIR}/linkopener.cpp
)
