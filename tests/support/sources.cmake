target_sources(tidelark_testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fakeaudioplayer.h ${CMAKE_CURRENT_LIST_DIR}/fakeaudioplayer.cpp)
target_sources(tidelark_testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fakes/fakelocalnotifier.h)
