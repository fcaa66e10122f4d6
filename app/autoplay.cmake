# The autoplay bot of `douse --headless --autoplay N`; linked into the douse executable.
douse_module(douse_autoplay
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Autoplay.cpp
  DEPS douse_bonuses douse_menus douse_enemies douse_player douse_projections douse_flow douse_services douse_ui douse_fx douse_engine)
