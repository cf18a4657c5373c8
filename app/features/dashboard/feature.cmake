# The dashboard: the record of the home screen's figures, its repository and
# the holder (no widgets).
set(_dash "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_dashboard
  SOURCES
    ${_dash}/data/models/dashboard_data_model.h ${_dash}/data/models/dashboard_data_model.cpp
    ${_dash}/data/models/global_search_result_model.h ${_dash}/data/models/global_search_result_model.cpp
    ${_dash}/domain/dashboard_repository.h
    ${_dash}/domain/dashboard_figures.h ${_dash}/domain/dashboard_figures.cpp
    ${_dash}/domain/dashboard_activity.h ${_dash}/domain/dashboard_activity.cpp
    ${_dash}/domain/sales_trend.h ${_dash}/domain/sales_trend.cpp
    ${_dash}/domain/startup_update_prompt.h ${_dash}/domain/startup_update_prompt.cpp
    ${_dash}/data/repositories/dashboard_repository_impl.h ${_dash}/data/repositories/dashboard_repository_impl.cpp
    ${_dash}/presentation/providers/dashboard_provider.h ${_dash}/presentation/providers/dashboard_provider.cpp
    ${_dash}/presentation/providers/dashboard_shortcuts_provider.h
    ${_dash}/presentation/providers/dashboard_shortcuts_provider.cpp
    ${_dash}/presentation/providers/search_provider.h ${_dash}/presentation/providers/search_provider.cpp
  LIBS kavori_core kavori_session kavori_feature_pos kavori_feature_appointments_records
       kavori_feature_cheques_records kavori_feature_bookings_records kavori_feature_invoices_records
       kavori_feature_quotations_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_dashboard)

# The home screen, its cards and its charts on the chart kit (widgets; above the
# shared views for the start-up update dialog).
kavori_add_library(kavori_feature_dashboard_screens GUI
  SOURCES
    ${_dash}/presentation/providers/chart_providers.h ${_dash}/presentation/providers/chart_providers.cpp
    ${_dash}/presentation/widgets/interactive_line_chart.h ${_dash}/presentation/widgets/interactive_line_chart.cpp
    ${_dash}/presentation/widgets/dashboard_card_parts.h ${_dash}/presentation/widgets/dashboard_card_parts.cpp
    ${_dash}/presentation/widgets/dashboard_cards.h ${_dash}/presentation/widgets/dashboard_cards.cpp
    ${_dash}/presentation/widgets/quick_actions_grid.h ${_dash}/presentation/widgets/quick_actions_grid.cpp
    ${_dash}/presentation/widgets/dashboard_activity_cards.h
    ${_dash}/presentation/widgets/dashboard_activity_cards.cpp
    ${_dash}/presentation/widgets/app_lock_promotion_sheet.h
    ${_dash}/presentation/widgets/app_lock_promotion_sheet.cpp
    ${_dash}/presentation/screens/dashboard_screen.h ${_dash}/presentation/screens/dashboard_screen.cpp
    ${_dash}/presentation/widgets/search_results.h ${_dash}/presentation/widgets/search_results.cpp
    ${_dash}/presentation/widgets/dashboard_search_overlay.h
    ${_dash}/presentation/widgets/dashboard_search_overlay.cpp
    ${_dash}/presentation/screens/global_search_screen.h ${_dash}/presentation/screens/global_search_screen.cpp
  LIBS kavori_core kavori_feature_dashboard kavori_session kavori_feature_auth kavori_feature_business
       kavori_feature_settings kavori_shared kavori_charts)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_dashboard_screens)
