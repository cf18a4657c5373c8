list(APPEND KAVORI_CORE_SOURCES services/rate_limit_service.h services/rate_limit_service.cpp)
