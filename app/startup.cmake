# Start-up of the game (components, services template, game scene); used by main.
douse_module(douse_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
  DEPS douse_bonuses douse_menus douse_enemies douse_projections douse_player douse_flow douse_services douse_sdk douse_physics douse_navigation douse_fx douse_ui douse_render douse_audio douse_tween douse_engine)
