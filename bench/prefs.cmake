douse_bench(bench_prefs SOURCES prefs_bench.cpp DEPS douse_engine)
