target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/logging.h ${CMAKE_CURRENT_LIST_DIR}/logging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferencestore.h ${CMAKE_CURRENT_LIST_DIR}/preferencestore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scheduler.h ${CMAKE_CURRENT_LIST_DIR}/scheduler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bloc.h ${CMAKE_CURRENT_LIST_DIR}/bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/handlerscope.h ${CMAKE_CURRENT_LIST_DIR}/handlerscope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/errortext.h ${CMAKE_CURRENT_LIST_DIR}/oneshot.h
    ${CMAKE_CURRENT_LIST_DIR}/keyedlistmodel.h
    ${CMAKE_CURRENT_LIST_DIR}/connectivity.h ${CMAKE_CURRENT_LIST_DIR}/connectivity.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startupgate.h
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/appconfig.h ${CMAKE_CURRENT_LIST_DIR}/appconfig.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
