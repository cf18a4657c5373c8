kavori_add_test(shared_network_image_tests
  SOURCES widgets/app_network_image_test.cpp
  LIBS kavori_shared)
