# The shared effects' shaders, compiled when the program is built (no shader compiler at run
# time, none loaded before the first screen).
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(tidelark_app "tidelark_shaders"
    PREFIX "/qt/qml/Tidelark"
    BASE ${CMAKE_CURRENT_LIST_DIR}
    FILES
        ${CMAKE_CURRENT_LIST_DIR}/shaders/radialfade.frag
        ${CMAKE_CURRENT_LIST_DIR}/shaders/softshadow.frag
        ${CMAKE_CURRENT_LIST_DIR}/shaders/roundedmask.frag
)
