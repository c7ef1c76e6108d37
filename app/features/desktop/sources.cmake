# The desktop screen and the scopes it offers the pages inside it.
set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/qml/DesktopArticleSelection.qml
    ${CMAKE_CURRENT_LIST_DIR}/qml/DesktopShellScope.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND TIDELARK_QML_FILES
    features/desktop/qml/DesktopArticleSelection.qml
    features/desktop/qml/DesktopShellScope.qml
)
list(APPEND TIDELARK_QML_FILES
    features/desktop/qml/DesktopMainScreen.qml
    features/desktop/qml/PillSwitch.qml
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktopfeedinputs.h ${CMAKE_CURRENT_LIST_DIR}/desktopfeedinputs.cpp
)
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
