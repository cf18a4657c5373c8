# The branch context is part of the wiring above the features.
kavori_add_test(wiring_branch_context_tests
  SOURCES providers/branch_context_test.cpp
  LIBS kavori_app_wiring kavori_feature_pos)
