# GLOBAL: the host and the tests link the app from other directories.
find_package(Qt6Keychain REQUIRED GLOBAL)
target_link_libraries(tidelark_app PUBLIC qt6keychain)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/backenderrors.h ${CMAKE_CURRENT_LIST_DIR}/backenderrors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/authtypes.h ${CMAKE_CURRENT_LIST_DIR}/authtypes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/secretstore.h ${CMAKE_CURRENT_LIST_DIR}/secretstore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/postgrestquery.h ${CMAKE_CURRENT_LIST_DIR}/postgrestquery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callbacklink.h ${CMAKE_CURRENT_LIST_DIR}/callbacklink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/backendtransport.h ${CMAKE_CURRENT_LIST_DIR}/backendtransport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sessionstore.h ${CMAKE_CURRENT_LIST_DIR}/sessionstore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/supabaseclient.h ${CMAKE_CURRENT_LIST_DIR}/supabaseclient.cpp
)
