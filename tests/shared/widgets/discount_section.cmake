kavori_test_sources(shared_tests
  SOURCES widgets/discount_section_test.cpp
  LIBS kavori_shared)
