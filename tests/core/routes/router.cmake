kavori_test_sources(core_tests
  SOURCES routes/route_matcher_test.cpp routes/app_router_test.cpp routes/back_navigation_test.cpp
    routes/route_test_pages.h
  LIBS kavori_core)
