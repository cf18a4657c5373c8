kavori_test_sources(shared_tests
  SOURCES widgets/app_network_image_test.cpp
  LIBS kavori_shared)
