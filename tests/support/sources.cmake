# Fakes and fixtures shared by the tests; several areas add theirs here.
file(GLOB tidelark_testsupport_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/*.h ${CMAKE_CURRENT_LIST_DIR}/*.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fakes/*.h ${CMAKE_CURRENT_LIST_DIR}/fakes/*.cpp)
list(FILTER tidelark_testsupport_sources EXCLUDE REGEX "/testsupport\\.(h|cpp)$")
target_sources(tidelark_testsupport PRIVATE ${tidelark_testsupport_sources})
