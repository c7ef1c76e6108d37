target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/seededrandom.h
    ${CMAKE_CURRENT_LIST_DIR}/playbackstate.h ${CMAKE_CURRENT_LIST_DIR}/playbackstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/radiobedservice.h ${CMAKE_CURRENT_LIST_DIR}/radiobedservice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audioplayerhandler.h ${CMAKE_CURRENT_LIST_DIR}/audioplayerhandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/narrationspeed.h ${CMAKE_CURRENT_LIST_DIR}/narrationspeed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playbackqueue.h ${CMAKE_CURRENT_LIST_DIR}/playbackqueue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/narrationchannel.h ${CMAKE_CURRENT_LIST_DIR}/narrationchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationopener.h ${CMAKE_CURRENT_LIST_DIR}/stationopener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playbackbloc.h ${CMAKE_CURRENT_LIST_DIR}/playbackbloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listenresume.h ${CMAKE_CURRENT_LIST_DIR}/listenresume.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sleeptimer.h ${CMAKE_CURRENT_LIST_DIR}/sleeptimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mprisbridge.h ${CMAKE_CURRENT_LIST_DIR}/mprisbridge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mediakeys.h ${CMAKE_CURRENT_LIST_DIR}/mediakeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/articlenarration.h ${CMAKE_CURRENT_LIST_DIR}/articlenarration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/queuemixer.h ${CMAKE_CURRENT_LIST_DIR}/queuemixer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feedradio.h ${CMAKE_CURRENT_LIST_DIR}/feedradio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playerrules.h ${CMAKE_CURRENT_LIST_DIR}/playerrules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dockcontroller.h ${CMAKE_CURRENT_LIST_DIR}/dockcontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audiooutputwatch.h ${CMAKE_CURRENT_LIST_DIR}/audiooutputwatch.cpp
)

# The packaged radio audio (tools/generate-radio-audio.sh), embedded under assets/audio.
file(GLOB_RECURSE tidelark_radio_audio RELATIVE ${CMAKE_CURRENT_LIST_DIR}/../..
    ${CMAKE_CURRENT_LIST_DIR}/../../assets/audio/*.m4a
    ${CMAKE_CURRENT_LIST_DIR}/../../assets/audio/*.wav
    ${CMAKE_CURRENT_LIST_DIR}/../../assets/audio/*.mp3)
list(APPEND TIDELARK_QML_RESOURCES ${tidelark_radio_audio})

# The player screens and the desktop dock.
list(APPEND TIDELARK_QML_FILES
    features/listening/qml/DesktopDock.qml
    features/listening/qml/MiniAudioPlayer.qml
    features/listening/qml/FullPlayerPage.qml
    features/listening/qml/EqualiserBadge.qml
    features/listening/qml/DockIconButton.qml
    features/listening/qml/SpeedChip.qml
    features/listening/qml/SleepTimerChip.qml
    features/listening/qml/HeardProgressBar.qml
    features/listening/qml/NoAudioNotice.qml
)

# The QML type registrations include QML-facing headers by bare file name.
target_include_directories(tidelark_app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
