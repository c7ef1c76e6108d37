target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linkopener.h ${CMAKE_CURRENT_LIST_DIR}/linkopener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/deeplinkreceiver.h ${CMAKE_CURRENT_LIST_DIR}/deeplinkreceiver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleinstance.h ${CMAKE_CURRENT_LIST_DIR}/singleinstance.cpp
)
