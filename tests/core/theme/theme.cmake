kavori_add_test(core_theme_tests SOURCES theme/theme_test.cpp LIBS kavori_core)
