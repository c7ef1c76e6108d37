# The desktop screen and the scopes it offers the pages inside it.
set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/qml/DesktopArticleSelection.qml
    ${CMAKE_CURRENT_LIST_DIR}/qml/DesktopShellScope.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND TIDELARK_QML_FILES
    features/desktop/qml/DesktopArticleSelection.qml
    features/desktop/qml/DesktopShellScope.qml
)
