# Analytics: the per-location revenue report and its holder.
set(_an "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_analytics GUI
  SOURCES
    ${_an}/data/models/analytics_fields.h
    ${_an}/data/models/location_revenue_model.h ${_an}/data/models/location_revenue_model.cpp
    ${_an}/data/services/multi_branch_analytics_api.h ${_an}/data/services/multi_branch_analytics_api.cpp
    ${_an}/presentation/providers/location_revenue_provider.h
    ${_an}/presentation/providers/location_revenue_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_analytics)
