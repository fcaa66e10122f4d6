# The ads service and the ad-mediation stand-in it drives.
target_sources(douse_services PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AdsManager.cpp)
target_link_libraries(douse_services PUBLIC douse_sdk_ads douse_ui)
