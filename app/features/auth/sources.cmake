target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/oauthdeeplinkservice.h ${CMAKE_CURRENT_LIST_DIR}/oauthdeeplinkservice.cpp
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/autherrors.h ${CMAKE_CURRENT_LIST_DIR}/autherrors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/authbloc.h ${CMAKE_CURRENT_LIST_DIR}/authbloc.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Sign-in, registration and first-run pages.
list(APPEND TIDELARK_QML_FILES
    features/auth/qml/LoginPage.qml
    features/auth/qml/OnboardingPage.qml
)
