douse_bench(bench_fx SOURCES ${CMAKE_CURRENT_LIST_DIR}/fx_particles.cpp DEPS douse_fx douse_physics)
