target_sources(douse_services PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SoundManager.cpp)
target_link_libraries(douse_services PUBLIC douse_audio)
