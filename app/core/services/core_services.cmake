list(APPEND KAVORI_CORE_SOURCES
  services/business_logo_storage_service.h services/business_logo_storage_service.cpp
  services/fcm_service.h services/fcm_service.cpp
  services/data_cleanup_service.h services/data_cleanup_service.cpp
)
# The sign-out wipe empties the point of sale's local store.
list(APPEND KAVORI_CORE_LIBS kavori_feature_pos)
