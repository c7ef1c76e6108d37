target_sources(tidelark_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/oauthdeeplinkservice.h ${CMAKE_CURRENT_LIST_DIR}/oauthdeeplinkservice.cpp
)
