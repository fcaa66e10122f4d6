douse_test(test_engine_prefs SOURCES prefs_test.cpp device_test.cpp DEPS douse_engine)
