kavori_test_sources(shared_tests
  SOURCES widgets/cheque_widgets_test.cpp
  LIBS kavori_shared)
