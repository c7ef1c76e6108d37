target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/articleranking.h ${CMAKE_CURRENT_LIST_DIR}/articleranking.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feedbloc.h ${CMAKE_CURRENT_LIST_DIR}/feedbloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feedlistmodel.h ${CMAKE_CURRENT_LIST_DIR}/feedlistmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storyactions.h ${CMAKE_CURRENT_LIST_DIR}/storyactions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readmarker.h ${CMAKE_CURRENT_LIST_DIR}/readmarker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/refreshwatch.h ${CMAKE_CURRENT_LIST_DIR}/refreshwatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feedpagecontroller.h ${CMAKE_CURRENT_LIST_DIR}/feedpagecontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/firstcardpaint.h ${CMAKE_CURRENT_LIST_DIR}/firstcardpaint.cpp
)
# QML type registration includes these headers by file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The feed and reader pages.
list(APPEND TIDELARK_QML_FILES
    features/feed/qml/FeedPage.qml
    features/feed/qml/FeedDetailsPage.qml
    features/feed/qml/FeedCard.qml
    features/feed/qml/CategoryChips.qml
    features/feed/qml/FeedCuratingLoader.qml
    features/feed/qml/StoryCategoryChips.qml
    features/feed/qml/CinematicBanner.qml
    features/feed/qml/ScreenIcon.qml
    features/feed/qml/StoryList.qml
    features/feed/qml/StoryActionRow.qml
)
