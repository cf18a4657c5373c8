kavori_test_sources(core_tests SOURCES theme/theme_test.cpp LIBS kavori_core)
