# Makes (ACTION=create) or removes (ACTION=remove) the throw-away Wine prefix PREFIX.
# Run with WINEPREFIX=PREFIX, WINEDEBUG=-all and Mono/Gecko disabled in the environment.
get_filename_component(wine_dir ${WINE} DIRECTORY)
find_program(WINESERVER NAMES wineserver wineserver64 HINTS ${wine_dir} /usr/lib/wine)
if(ACTION STREQUAL "create")
    file(REMOVE_RECURSE ${PREFIX})
    execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "wineboot failed (${result}) for ${PREFIX}")
    endif()
    # Headless: Wine's null display driver, so windows can be created without an X server.
    execute_process(COMMAND ${WINE} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f
                    RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not choose Wine's null display driver (${result})")
    endif()
    # Wait until the prefix is fully written before tests use it.
    if(WINESERVER)
        execute_process(COMMAND ${WINESERVER} --wait)
    endif()
elseif(ACTION STREQUAL "remove")
    if(WINESERVER)
        execute_process(COMMAND ${WINESERVER} --kill)
    endif()
    file(REMOVE_RECURSE ${PREFIX})
endif()
