list(APPEND KAVORI_CORE_SOURCES errors/app_exception.h errors/api_exception.h errors/app_exception.cpp)
