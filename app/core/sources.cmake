target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/logging.h ${CMAKE_CURRENT_LIST_DIR}/logging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferencestore.h ${CMAKE_CURRENT_LIST_DIR}/preferencestore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scheduler.h ${CMAKE_CURRENT_LIST_DIR}/scheduler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bloc.h ${CMAKE_CURRENT_LIST_DIR}/bloc.cpp
)
