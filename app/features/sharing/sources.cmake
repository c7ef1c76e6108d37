target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sharetexts.h ${CMAKE_CURRENT_LIST_DIR}/sharetexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storycard.h ${CMAKE_CURRENT_LIST_DIR}/storycard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storycardcapture.h ${CMAKE_CURRENT_LIST_DIR}/storycardcapture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sharesheetcontroller.h ${CMAKE_CURRENT_LIST_DIR}/sharesheetcontroller.cpp
)
# QML type registration includes these headers by file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The story card and the share sheet.
list(APPEND TIDELARK_QML_FILES
    features/sharing/qml/StoryCard.qml
    features/sharing/qml/StoryCardCaptureEntry.qml
    features/sharing/qml/ShareCircleButton.qml
    features/sharing/qml/ArticleShareSheet.qml
    features/sharing/qml/ShareSheetHost.qml
)
