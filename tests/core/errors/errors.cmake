kavori_add_test(core_errors_tests SOURCES errors/app_exception_test.cpp errors/error_text_test.cpp LIBS kavori_core)
