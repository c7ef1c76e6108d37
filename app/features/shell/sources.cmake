# The first screens: splash routing, the setup gate and the main screen.
list(APPEND TIDELARK_QML_FILES
    features/shell/qml/MainScreen.qml
)
