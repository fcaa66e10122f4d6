douse_test(test_engine_prefs SOURCES prefs_test.cpp device_test.cpp instance_lock_test.cpp log_file_test.cpp DEPS douse_engine)
