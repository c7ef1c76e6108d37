target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/audioplayer.h ${CMAKE_CURRENT_LIST_DIR}/audioplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audioplayerasync.h
    ${CMAKE_CURRENT_LIST_DIR}/qtaudioplayer.h ${CMAKE_CURRENT_LIST_DIR}/qtaudioplayer.cpp
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linkopener.h ${CMAKE_CURRENT_LIST_DIR}/linkopener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/deeplinkreceiver.h ${CMAKE_CURRENT_LIST_DIR}/deeplinkreceiver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleinstance.h ${CMAKE_CURRENT_LIST_DIR}/singleinstance.cpp
)
target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktopnotifier.h ${CMAKE_CURRENT_LIST_DIR}/desktopnotifier.cpp
)
