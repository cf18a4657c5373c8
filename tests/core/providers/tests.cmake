kavori_add_test(core_providers_tests
  SOURCES providers/provider_test.cpp providers/data_changed_notice_test.cpp providers/unbound_seam_test.cpp
  LIBS kavori_core)
