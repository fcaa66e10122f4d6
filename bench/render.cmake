douse_bench(bench_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_frame.cpp DEPS douse_render)
