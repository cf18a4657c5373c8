kavori_test_sources(core_tests SOURCES config/api_config_test.cpp LIBS kavori_core)
