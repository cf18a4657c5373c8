kavori_add_test(features_pos_local_store_tests SOURCES pos/pos_hive_service_test.cpp LIBS kavori_feature_pos)
kavori_add_test(features_pos_product_tests SOURCES pos/pos_product_test.cpp LIBS kavori_feature_pos)
kavori_add_test(features_pos_cart_tests
  SOURCES pos/cart_state_test.cpp pos/cart_notifier_test.cpp
  LIBS kavori_feature_pos_cart SQLite::SQLite3)
