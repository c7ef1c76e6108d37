# Every platform facility in this folder is built; several areas add facilities here.
file(GLOB tidelark_platform_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/*.h ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(tidelark_app PRIVATE ${tidelark_platform_sources})

# The narration player reaches into Qt Multimedia's GStreamer output to keep the voice's pitch.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TIDELARK_GSTREAMER REQUIRED IMPORTED_TARGET GLOBAL gstreamer-1.0)
# Private: only this folder includes GStreamer's headers.
target_link_libraries(tidelark_app PRIVATE PkgConfig::TIDELARK_GSTREAMER)
