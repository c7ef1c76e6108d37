# The first screens: splash routing, the setup gate and the main screen.
list(APPEND TIDELARK_QML_FILES
    features/shell/qml/MainScreen.qml
    features/shell/qml/SplashScreen.qml
    features/shell/qml/SetupRequiredPage.qml
    features/shell/qml/FirstRunHint.qml
    features/shell/qml/LoginRequiredView.qml
    features/shell/qml/OfflineNotice.qml
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/splashrouter.h ${CMAKE_CURRENT_LIST_DIR}/splashrouter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/firstrunhintstate.h ${CMAKE_CURRENT_LIST_DIR}/firstrunhintstate.cpp
)
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
