target_sources(tidelark_testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fakeaudioplayer.h ${CMAKE_CURRENT_LIST_DIR}/fakeaudioplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/localaudioserver.h)
target_sources(tidelark_testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fakes/fakecontentrepository.h ${CMAKE_CURRENT_LIST_DIR}/fakes/fakecontentrepository.cpp)
