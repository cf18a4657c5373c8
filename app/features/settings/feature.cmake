# Settings: the app-lock state.
kavori_add_library(kavori_feature_settings GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/security_state.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/security_provider.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/security_provider.cpp
  LIBS kavori_core kavori_plugin_user_verification_api)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_settings)
