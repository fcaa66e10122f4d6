# Scripted play of `douse --script FILE` and the --pref values; linked into the douse executable.
douse_module(douse_script
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Script.cpp ${CMAKE_CURRENT_LIST_DIR}/ScriptRunner.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SceneQuery.cpp ${CMAKE_CURRENT_LIST_DIR}/Snapshot.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PrefValue.cpp
  DEPS douse_autoplay douse_enemies douse_player douse_flow douse_services douse_ui douse_render douse_engine)
