# Settings: the app-lock state, the exchange rates and the support tickets.
set(_set "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_settings GUI
  SOURCES
    ${_set}/presentation/providers/security_state.h
    ${_set}/presentation/providers/security_provider.h
    ${_set}/presentation/providers/security_provider.cpp
    ${_set}/presentation/providers/currency_rate_provider.h
    ${_set}/presentation/providers/currency_rate_provider.cpp
    ${_set}/data/models/support_ticket_model.h ${_set}/data/models/support_ticket_model.cpp
    ${_set}/data/services/support_service.h ${_set}/data/services/support_service.cpp
    ${_set}/presentation/providers/support_provider.h
    ${_set}/presentation/providers/support_provider.cpp
  LIBS kavori_core kavori_feature_business kavori_plugin_user_verification_api)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_settings)

# The settings pages: the hub ("/settings") with its PIN sheets, the
# currency settings ("/settings/currency") and the support tickets
# ("/support-tickets"). A library of
# its own above the shared views: the hub places the update card and reads the
# session's gates, the business profile and the sign-in state.
kavori_add_library(kavori_feature_settings_screens GUI
  SOURCES
    ${_set}/presentation/widgets/pin_sheets.h ${_set}/presentation/widgets/pin_sheets.cpp
    ${_set}/presentation/screens/settings_screen.h ${_set}/presentation/screens/settings_screen.cpp
    ${_set}/presentation/screens/currency_settings_screen.h ${_set}/presentation/screens/currency_settings_screen.cpp
    ${_set}/presentation/screens/support_tickets_screen.h ${_set}/presentation/screens/support_tickets_screen.cpp
  LIBS kavori_core kavori_feature_settings kavori_feature_business kavori_feature_auth kavori_session kavori_shared)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_settings_screens)
