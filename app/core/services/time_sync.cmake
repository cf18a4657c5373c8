list(APPEND KAVORI_CORE_SOURCES services/time_sync_service.h services/time_sync_service.cpp)
