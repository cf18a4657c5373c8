# The desktop self-update client.
list(APPEND KAVORI_CORE_SOURCES
  services/app_update_info.h services/app_update_info.cpp
  services/update_service.h services/update_service.cpp
)
