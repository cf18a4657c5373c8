kavori_test_sources(core_tests SOURCES storage/preferences_test.cpp LIBS kavori_core)
