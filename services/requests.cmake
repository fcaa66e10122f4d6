# Session analytics posting: the request manager on the HTTP client, and the document.
target_sources(douse_services PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RequestManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionDocument.cpp)
target_link_libraries(douse_services PUBLIC douse_http)
