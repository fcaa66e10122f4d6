# Localisation: translation tables, the language in force and the translated texts.
target_sources(douse_services PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/I18nResourcesManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/I18nManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/I18nElement.cpp)
target_link_libraries(douse_services PUBLIC douse_ui douse_sdk_ads)
