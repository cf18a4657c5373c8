kavori_test_sources(core_tests SOURCES utils/json_reader_test.cpp utils/record_fields_test.cpp LIBS kavori_core)
