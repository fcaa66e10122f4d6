# bench_play: the real game scene played headless by the autoplay bot for a fixed number
# of frames; a timed command (not Google Benchmark) printing frame p50/p99/max.
add_executable(bench_play ${CMAKE_CURRENT_LIST_DIR}/play_frames.cpp)
target_include_directories(bench_play PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_play PRIVATE douse_autoplay douse_startup douse_render douse_engine)
if(DOUSE_TESTS)
  add_test(NAME bench_play_smoke COMMAND bench_play --frames 120)
  set_tests_properties(bench_play_smoke PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;DOUSE_RESOURCES=${PROJECT_SOURCE_DIR}/Src/Resources;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
    TIMEOUT 600)
endif()
