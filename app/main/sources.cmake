# The window: frame, title bar and first page; the deployment settings file.
list(APPEND TIDELARK_QML_FILES
    main/Main.qml
    main/DesktopTitleBar.qml
    main/CaptionButton.qml
    main/WindowResizeHandles.qml
    main/HomePlaceholder.qml
)
list(APPEND TIDELARK_QML_RESOURCES main/tidelark.conf)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/approot.h ${CMAKE_CURRENT_LIST_DIR}/approot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appsetup.h ${CMAKE_CURRENT_LIST_DIR}/appsetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup.h ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagerouter.h ${CMAKE_CURRENT_LIST_DIR}/messagerouter.cpp
)

# The pictures (tools/generate-images.sh), embedded under assets/images.
file(GLOB tidelark_images RELATIVE ${CMAKE_CURRENT_LIST_DIR}/..
    ${CMAKE_CURRENT_LIST_DIR}/../assets/images/*.png
    ${CMAKE_CURRENT_LIST_DIR}/../assets/images/*.jpeg)
list(APPEND TIDELARK_QML_RESOURCES ${tidelark_images})

# Page navigation, reachable from every page.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Navigator.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND TIDELARK_QML_FILES main/Navigator.qml)
