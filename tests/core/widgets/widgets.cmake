kavori_test_sources(core_tests
  SOURCES widgets/widget_test_support.h widgets/app_bar_test.cpp widgets/tables_test.cpp widgets/inputs_test.cpp widgets/search_bar_test.cpp widgets/chips_test.cpp widgets/badges_test.cpp widgets/kit_test.cpp widgets/snack_bar_queue_test.cpp
    widgets/search_picker_test.cpp widgets/form_kit_test.cpp widgets/keyboard_conventions_test.cpp
    widgets/picker_keys_test.cpp
  LIBS kavori_core kavori_test_clock)
