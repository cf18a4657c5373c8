list(APPEND KAVORI_CORE_SOURCES
  network/interceptors/connectivity_interceptor.h network/interceptors/connectivity_interceptor.cpp
  network/interceptors/auth_interceptor.h network/interceptors/auth_interceptor.cpp
  network/interceptors/branch_interceptor.h network/interceptors/branch_interceptor.cpp
  network/interceptors/rate_limit_interceptor.h network/interceptors/rate_limit_interceptor.cpp
  network/interceptors/unauthorized_interceptor.h network/interceptors/unauthorized_interceptor.cpp)
