# The settings window, its debug window and their manager.
target_sources(douse_services PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettingsWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsDebugWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsRegistration.cpp)
target_link_libraries(douse_services PUBLIC douse_ui douse_sdk_ads)
