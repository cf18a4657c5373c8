kavori_add_test(core_router_tests
  SOURCES routes/route_matcher_test.cpp routes/app_router_test.cpp routes/route_test_pages.h
  LIBS kavori_core)
kavori_add_test(core_route_guards_tests
  SOURCES routes/route_guards_test.cpp
  LIBS kavori_core kavori_feature_auth kavori_feature_business)
kavori_add_test(core_router_session_tests
  SOURCES routes/router_session_test.cpp routes/route_test_pages.h
  LIBS kavori_core kavori_feature_auth kavori_feature_business)
