target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/notificationservice.h ${CMAKE_CURRENT_LIST_DIR}/notificationservice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/languagebloc.h ${CMAKE_CURRENT_LIST_DIR}/languagebloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profilebloc.h ${CMAKE_CURRENT_LIST_DIR}/profilebloc.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The profile screens' rules and the sign-in methods section.
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/profilerules.h ${CMAKE_CURRENT_LIST_DIR}/profilerules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signinmethods.h ${CMAKE_CURRENT_LIST_DIR}/signinmethods.cpp
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/backgroundmusicsettings.h ${CMAKE_CURRENT_LIST_DIR}/backgroundmusicsettings.cpp
)

# The profile page and the settings screens it opens.
list(APPEND TIDELARK_QML_FILES
    features/profile/qml/ProfilePage.qml
    features/profile/qml/ProfileInfoCard.qml
    features/profile/qml/SettingsTile.qml
    features/profile/qml/SettingsGroup.qml
    features/profile/qml/SettingsDivider.qml
    features/profile/qml/SectionHeading.qml
    features/profile/qml/ProfileIcon.qml
    features/profile/qml/RoundIconButton.qml
    features/profile/qml/SubPageHeader.qml
    features/profile/qml/TextActionButton.qml
    features/profile/qml/ProfileTextField.qml
    features/profile/qml/ProfileSwitch.qml
    features/profile/qml/ProfileSheet.qml
    features/profile/qml/SheetTitle.qml
    features/profile/qml/ChoiceRow.qml
    features/profile/qml/EditProfilePage.qml
    features/profile/qml/RegionSettingsPage.qml
    features/profile/qml/CategorySettingsPage.qml
    features/profile/qml/BackgroundMusicTile.qml
    features/profile/qml/BackgroundMusicSheet.qml
    features/profile/qml/NotificationsTile.qml
    features/profile/qml/NotificationsSettingsSheet.qml
    features/profile/qml/AuthorizationSection.qml
    features/profile/qml/EmailChangeSheet.qml
    features/profile/qml/PasswordSheet.qml
)
