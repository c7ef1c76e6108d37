list(APPEND TIDELARK_QML_FILES
    features/saved/qml/DigestCalendar.qml
    features/saved/qml/InstantRadioCard.qml
    features/saved/qml/MixSelector.qml
    features/saved/qml/PlayAllBanner.qml
    features/saved/qml/SavedItemCard.qml
    features/saved/qml/SavedPage.qml
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/digestorder.h ${CMAKE_CURRENT_LIST_DIR}/digestorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/digestqueue.h ${CMAKE_CURRENT_LIST_DIR}/digestqueue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/digestlistmodel.h ${CMAKE_CURRENT_LIST_DIR}/digestlistmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/savedbloc.h ${CMAKE_CURRENT_LIST_DIR}/savedbloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/savedpagecontroller.h ${CMAKE_CURRENT_LIST_DIR}/savedpagecontroller.cpp
)
# QML type registration includes these headers by file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
