kavori_add_test(core_providers_tests
  SOURCES providers/provider_test.cpp
  LIBS kavori_core)
