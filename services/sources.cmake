# Gearvane, the services library.
douse_module(douse_services
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ADataManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVBootstrapper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVDataManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ABTestingManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyticsManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MmpManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SocialManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Registration.cpp
  DEPS douse_sdk douse_engine nlohmann_json::nlohmann_json)
