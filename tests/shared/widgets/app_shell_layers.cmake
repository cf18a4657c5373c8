kavori_add_test(shared_app_shell_layers_tests
  SOURCES widgets/app_lock_overlay_test.cpp widgets/rate_limit_banner_test.cpp widgets/idle_watcher_test.cpp
  LIBS kavori_shared kavori_feature_pos)
