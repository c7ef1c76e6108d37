# tidelark_add_test(<name> LABEL <unit|integration|ui> SOURCES <files...> [LIBS <targets...>])
# One executable per test file; runs offscreen so no display is needed.
function(tidelark_add_test name)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES ${name}.cpp)
    endif()
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tidelark_testsupport ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set(timeout 120)
    if(ARG_TIMEOUT)
        set(timeout ${ARG_TIMEOUT})
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS ${ARG_LABEL}
        TIMEOUT ${timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TIDELARK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# Subdirectories added only when present, so areas can land one at a time.
macro(tidelark_optional_subdirs)
    foreach(dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endmacro()
