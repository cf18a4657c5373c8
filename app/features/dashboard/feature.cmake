# The dashboard.
set(_dash "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_dashboard
  SOURCES
    ${_dash}/presentation/providers/dashboard_provider.h ${_dash}/presentation/providers/dashboard_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_dashboard)
