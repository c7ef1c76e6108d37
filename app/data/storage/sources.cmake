target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/persistedidset.h ${CMAKE_CURRENT_LIST_DIR}/persistedidset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/articlelistenprogress.h ${CMAKE_CURRENT_LIST_DIR}/articlelistenprogress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/articlereadtracker.h ${CMAKE_CURRENT_LIST_DIR}/articlereadtracker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/onboardingprefs.h ${CMAKE_CURRENT_LIST_DIR}/onboardingprefs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audiosettingsprefs.h ${CMAKE_CURRENT_LIST_DIR}/audiosettingsprefs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listenresumestore.h ${CMAKE_CURRENT_LIST_DIR}/listenresumestore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appstorage.h ${CMAKE_CURRENT_LIST_DIR}/appstorage.cpp
)
