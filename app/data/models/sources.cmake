target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/recordparsing.h ${CMAKE_CURRENT_LIST_DIR}/recordparsing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/relativetime.h ${CMAKE_CURRENT_LIST_DIR}/relativetime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/article.h ${CMAKE_CURRENT_LIST_DIR}/article.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dailysegment.h ${CMAKE_CURRENT_LIST_DIR}/dailysegment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feeditem.h ${CMAKE_CURRENT_LIST_DIR}/feeditem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profilemodel.h ${CMAKE_CURRENT_LIST_DIR}/profilemodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voices.h ${CMAKE_CURRENT_LIST_DIR}/voices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appregions.h ${CMAKE_CURRENT_LIST_DIR}/appregions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zodiacsign.h ${CMAKE_CURRENT_LIST_DIR}/zodiacsign.cpp
)
