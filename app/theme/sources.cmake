target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/apptheme.h ${CMAKE_CURRENT_LIST_DIR}/apptheme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/themebloc.h ${CMAKE_CURRENT_LIST_DIR}/themebloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headline.h ${CMAKE_CURRENT_LIST_DIR}/headline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/articleimage.h ${CMAKE_CURRENT_LIST_DIR}/articleimage.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/uihelpers.h ${CMAKE_CURRENT_LIST_DIR}/uihelpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/snackbar.h ${CMAKE_CURRENT_LIST_DIR}/snackbar.cpp
)

# The shared visual elements. Theme, Dialogs and ViewTabOrder are singletons.
set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/qml/Theme.qml ${CMAKE_CURRENT_LIST_DIR}/qml/Dialogs.qml
    ${CMAKE_CURRENT_LIST_DIR}/qml/ViewTabOrder.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND TIDELARK_QML_FILES
    theme/qml/Theme.qml
    theme/qml/Dialogs.qml
    theme/qml/Icon.qml
    theme/qml/GlassCard.qml
    theme/qml/GlassActionButton.qml
    theme/qml/AccentSlider.qml
    theme/qml/ShimmerBox.qml
    theme/qml/FeedCardShimmer.qml
    theme/qml/FeedShimmerList.qml
    theme/qml/SavedItemCardShimmer.qml
    theme/qml/ArticleImage.qml
    theme/qml/BlurredDialog.qml
    theme/qml/FadeScalePageRoute.qml
    theme/qml/AppStackView.qml
    theme/qml/SnackBarView.qml
    theme/qml/PullRefreshIndicator.qml
    theme/qml/FocusRing.qml
    theme/qml/LiveAnnouncer.qml
    theme/qml/ViewTabOrder.qml
    theme/qml/RadialFade.qml
    theme/qml/SoftShadow.qml
    theme/qml/RoundedMask.qml
)
