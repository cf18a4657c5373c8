kavori_test_sources(core_tests SOURCES utils/ordered_json_test.cpp LIBS kavori_core)
