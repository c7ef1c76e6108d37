# The three text sets, compiled to .qm and embedded under :/i18n. The files are keyed by id,
# hence -idbased; without it lrelease would key them by English source text.
qt_add_translations(tidelark_app
    TS_FILES
        ${CMAKE_CURRENT_LIST_DIR}/translations/tidelark_en.ts
        ${CMAKE_CURRENT_LIST_DIR}/translations/tidelark_es.ts
        ${CMAKE_CURRENT_LIST_DIR}/translations/tidelark_uk.ts
    RESOURCE_PREFIX /i18n
    LRELEASE_OPTIONS -idbased
    LUPDATE_OPTIONS -locations none
)
