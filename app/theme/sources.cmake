target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/apptheme.h ${CMAKE_CURRENT_LIST_DIR}/apptheme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/themebloc.h ${CMAKE_CURRENT_LIST_DIR}/themebloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headline.h ${CMAKE_CURRENT_LIST_DIR}/headline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/articleimage.h ${CMAKE_CURRENT_LIST_DIR}/articleimage.cpp
)
# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
