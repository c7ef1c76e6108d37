target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/oauthdeeplinkservice.h ${CMAKE_CURRENT_LIST_DIR}/oauthdeeplinkservice.cpp
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/autherrors.h ${CMAKE_CURRENT_LIST_DIR}/autherrors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/authbloc.h ${CMAKE_CURRENT_LIST_DIR}/authbloc.cpp
)
# First-run store, external links and the confirmation resend, for the account pages.
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/accountservice.h ${CMAKE_CURRENT_LIST_DIR}/accountservice.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Sign-in, registration and first-run pages.
list(APPEND TIDELARK_QML_FILES
    features/auth/qml/LoginPage.qml
    features/auth/qml/AuthMessages.qml
    features/auth/qml/OnboardingPage.qml
    features/auth/qml/RegisterPage.qml
    features/auth/qml/CheckYourInboxPage.qml
    features/auth/qml/WelcomePage.qml
    features/auth/qml/ForgotPasswordDialog.qml
    features/auth/qml/AuthBackdrop.qml
    features/auth/qml/AuthTextField.qml
    features/auth/qml/AccountIcon.qml
    features/auth/qml/BackArrowButton.qml
    features/auth/qml/TextLinkButton.qml
    features/auth/qml/ChoiceChip.qml
    features/auth/qml/FormButton.qml
    features/auth/qml/LegalRow.qml
)
