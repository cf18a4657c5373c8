list(APPEND KAVORI_CORE_SOURCES
  network/api_types.h network/api_types.cpp
  network/api_interceptor.h
  network/api_client.h network/api_client.cpp)
