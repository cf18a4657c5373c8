kavori_test_sources(core_tests
  SOURCES providers/provider_test.cpp providers/data_changed_notice_test.cpp providers/shown_views_test.cpp
          providers/unbound_seam_test.cpp
  LIBS kavori_core)
