# Physics and navigation: component world vs bare Bullet, navigation mesh build.
pkg_check_modules(BENCH_BULLET REQUIRED IMPORTED_TARGET bullet)
douse_bench(bench_physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp DEPS douse_navigation douse_physics douse_engine)
target_link_libraries(bench_physics PRIVATE PkgConfig::BENCH_BULLET)
