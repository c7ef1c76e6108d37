target_sources(tidelark_testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fakeaudioplayer.h ${CMAKE_CURRENT_LIST_DIR}/fakeaudioplayer.cpp)
target_sources(tidelark_testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fakes/fakelocalnotifier.h)
target_sources(tidelark_testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fakes/callgate.h
    ${CMAKE_CURRENT_LIST_DIR}/fakes/fakesupabaseclient.h
    ${CMAKE_CURRENT_LIST_DIR}/fakes/fakeapprepository.h)
