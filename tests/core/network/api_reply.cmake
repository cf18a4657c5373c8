kavori_test_sources(core_tests SOURCES network/api_reply_test.cpp LIBS kavori_core)
