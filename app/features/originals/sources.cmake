target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/originalsbloc.h ${CMAKE_CURRENT_LIST_DIR}/originalsbloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/originalspagecontroller.h ${CMAKE_CURRENT_LIST_DIR}/originalspagecontroller.cpp
)
# QML type registration includes these headers by file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

list(APPEND TIDELARK_QML_FILES features/originals/qml/OriginalsPage.qml)
