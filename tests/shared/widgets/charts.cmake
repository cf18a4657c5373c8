# The chart kit's frame and views.
kavori_test_sources(shared_tests
  SOURCES widgets/chart_kit_test.cpp
  LIBS kavori_charts)
