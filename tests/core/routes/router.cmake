kavori_add_test(core_router_tests
  SOURCES routes/route_matcher_test.cpp routes/app_router_test.cpp routes/back_navigation_test.cpp
    routes/route_test_pages.h
  LIBS kavori_core)
# The redirect and the application's router belong to the wiring above the features.
kavori_add_test(wiring_route_guards_tests
  SOURCES routes/route_guards_test.cpp
  LIBS kavori_app_wiring)
kavori_add_test(wiring_router_session_tests
  SOURCES routes/router_session_test.cpp routes/route_test_pages.h
  LIBS kavori_app_wiring)
