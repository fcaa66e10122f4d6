douse_bench(bench_enemies SOURCES ${CMAKE_CURRENT_LIST_DIR}/enemies_frame.cpp
  DEPS douse_projections douse_enemies douse_player douse_flow douse_fx douse_navigation douse_physics douse_render douse_tween douse_services douse_engine)
