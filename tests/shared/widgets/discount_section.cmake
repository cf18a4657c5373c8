kavori_add_test(shared_discount_section_tests
  SOURCES widgets/discount_section_test.cpp
  LIBS kavori_shared)
