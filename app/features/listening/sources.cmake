target_sources(tidelark_app PRIVATE
)

# The packaged radio audio (tools/generate-radio-audio.sh), embedded under assets/audio.
file(GLOB_RECURSE tidelark_radio_audio RELATIVE ${CMAKE_CURRENT_LIST_DIR}/../..
    ${CMAKE_CURRENT_LIST_DIR}/../../assets/audio/*.m4a
    ${CMAKE_CURRENT_LIST_DIR}/../../assets/audio/*.wav
    ${CMAKE_CURRENT_LIST_DIR}/../../assets/audio/*.mp3)
list(APPEND TIDELARK_QML_RESOURCES ${tidelark_radio_audio})
