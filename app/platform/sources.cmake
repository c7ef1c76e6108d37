# Every platform facility in this folder is built; several areas add facilities here.
file(GLOB tidelark_platform_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/*.h ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(tidelark_app PRIVATE ${tidelark_platform_sources})
