pkg_check_modules(BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
douse_bench(bench_http SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_poll.cpp DEPS douse_http PkgConfig::BENCH_HTTPLIB Threads::Threads)
