target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/applocalizations.h ${CMAKE_CURRENT_LIST_DIR}/applocalizations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/labels.h ${CMAKE_CURRENT_LIST_DIR}/labels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/l10n.h ${CMAKE_CURRENT_LIST_DIR}/l10n.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
