kavori_test_sources(features_dashboard_tests
  SOURCES dashboard/dashboard_notifier_test.cpp dashboard/dashboard_figures_test.cpp dashboard/dashboard_activity_test.cpp
    dashboard/search_notifier_test.cpp dashboard/dashboard_fields_test.cpp
  LIBS kavori_feature_dashboard)
kavori_test_sources(features_dashboard_tests
  SOURCES dashboard/dashboard_screen_test.cpp dashboard/quick_actions_test.cpp
    dashboard/dashboard_activity_cards_test.cpp dashboard/global_search_screen_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_dashboard_screens)
