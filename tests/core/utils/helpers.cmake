kavori_test_sources(core_tests
  SOURCES utils/currency_utils_test.cpp utils/app_date_utils_test.cpp utils/object_id_helper_test.cpp
          utils/responsive_test.cpp utils/form_utils_test.cpp
          utils/pin_setup_entry_test.cpp utils/growing_list_test.cpp
  LIBS kavori_core)
kavori_test_sources(core_tests SOURCES utils/app_toast_test.cpp LIBS kavori_core)
kavori_test_sources(core_tests SOURCES utils/csv_writer_test.cpp LIBS kavori_core)
