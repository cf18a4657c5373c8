kavori_test_sources(core_tests SOURCES errors/app_exception_test.cpp errors/error_text_test.cpp LIBS kavori_core)
