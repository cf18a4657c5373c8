# Locations: the location record, its repository and the shared location list.
set(_loc "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_locations GUI
  SOURCES
    ${_loc}/data/models/location_model.h ${_loc}/data/models/location_model.cpp
    ${_loc}/domain/location_repository.h
    ${_loc}/data/repositories/location_repository_impl.h ${_loc}/data/repositories/location_repository_impl.cpp
    ${_loc}/presentation/providers/locations_provider.h ${_loc}/presentation/providers/locations_provider.cpp
    ${_loc}/presentation/widgets/location_type_badge.h ${_loc}/presentation/widgets/location_type_badge.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_locations)
