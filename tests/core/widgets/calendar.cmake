# The month model, the painted month grid and the day timeline.
kavori_test_sources(core_tests SOURCES widgets/calendar_test.cpp LIBS kavori_core)
