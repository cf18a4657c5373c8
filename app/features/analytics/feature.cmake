# Analytics: the records, the back-end clients, the rules and the holders of the
# finance hub and the per-location reports (no widgets); above them, the hub's
# screens and the profit-and-loss cards.
set(_an "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_analytics GUI
  SOURCES
    ${_an}/data/models/analytics_fields.h
    ${_an}/data/models/location_revenue_model.h ${_an}/data/models/location_revenue_model.cpp
    ${_an}/data/models/location_valuation_model.h ${_an}/data/models/location_valuation_model.cpp
    ${_an}/data/models/pl_overview_model.h ${_an}/data/models/pl_overview_model.cpp
    ${_an}/data/services/file_reply.h ${_an}/data/services/file_reply.cpp
    ${_an}/data/services/multi_branch_analytics_api.h ${_an}/data/services/multi_branch_analytics_api.cpp
    ${_an}/data/services/financial_report_api.h ${_an}/data/services/financial_report_api.cpp
    ${_an}/domain/analytics_periods.h ${_an}/domain/analytics_periods.cpp
    ${_an}/domain/pl_figures.h ${_an}/domain/pl_figures.cpp
    ${_an}/domain/pl_statement.h ${_an}/domain/pl_statement.cpp
    ${_an}/domain/branch_figures.h ${_an}/domain/branch_figures.cpp
    ${_an}/data/models/payment_method_breakdown_model.h ${_an}/data/models/payment_method_breakdown_model.cpp
    ${_an}/presentation/providers/location_revenue_provider.h
    ${_an}/presentation/providers/location_revenue_provider.cpp
    ${_an}/presentation/providers/location_valuation_provider.h
    ${_an}/presentation/providers/location_valuation_provider.cpp
    ${_an}/presentation/providers/pl_overview_provider.h ${_an}/presentation/providers/pl_overview_provider.cpp
    ${_an}/presentation/providers/payment_method_provider.h
    ${_an}/presentation/providers/payment_method_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_analytics)

# The finance hub on "/analytics": its screen, filter bar, customer picker,
# report sheet, the profit-and-loss tab with its cards, the analytics pages
# (financials, leaderboards, quotations, employee data) and the branch
# analytics screen (widgets).
set(_anw "${_an}/presentation/widgets")
kavori_add_library(kavori_feature_analytics_screens GUI
  SOURCES
    ${_anw}/analytics_palette.h
    ${_anw}/analytics_hub_pages.h ${_anw}/analytics_hub_pages.cpp
    ${_an}/presentation/utils/analytics_figures.h ${_an}/presentation/utils/analytics_figures.cpp
    ${_an}/presentation/utils/analytics_rankings.h ${_an}/presentation/utils/analytics_rankings.cpp
    ${_an}/presentation/providers/analytics_documents_provider.h
    ${_an}/presentation/providers/analytics_documents_provider.cpp
    ${_anw}/analytics_glass_card.h ${_anw}/analytics_glass_card.cpp
    ${_anw}/analytics_document_list.h ${_anw}/analytics_document_list.cpp
    ${_anw}/analytics_list_tab.h ${_anw}/analytics_list_tab.cpp
    ${_anw}/payment_target_sheet.h ${_anw}/payment_target_sheet.cpp
    ${_anw}/financials_tab.h ${_anw}/financials_tab.cpp
    ${_anw}/quotations_tab.h ${_anw}/quotations_tab.cpp
    ${_anw}/ranking_tab_base.h ${_anw}/ranking_tab_base.cpp
    ${_anw}/leaderboards_tab.h ${_anw}/leaderboards_tab.cpp
    ${_anw}/employee_data_tab.h ${_anw}/employee_data_tab.cpp
    ${_anw}/customer_picker_dialog.h ${_anw}/customer_picker_dialog.cpp
    ${_anw}/analytics_filter_bar.h ${_anw}/analytics_filter_bar.cpp
    ${_anw}/financial_report_sheet.h ${_anw}/financial_report_sheet.cpp
    ${_anw}/pl/pl_card_data.h
    ${_anw}/pl/pl_link_row.h ${_anw}/pl/pl_link_row.cpp
    ${_anw}/pl/earning_sources_pie_chart.h ${_anw}/pl/earning_sources_pie_chart.cpp
    ${_anw}/pl/pl_pie_charts_grid.h ${_anw}/pl/pl_pie_charts_grid.cpp
    ${_anw}/pl/pl_breakdowns_grid.h ${_anw}/pl/pl_breakdowns_grid.cpp
    ${_anw}/pl/pl_cheques_card.h ${_anw}/pl/pl_cheques_card.cpp
    ${_anw}/pl/pl_table_card.h ${_anw}/pl/pl_table_card.cpp
    ${_anw}/pl/pl_sparkline_painters.h ${_anw}/pl/pl_sparkline_painters.cpp
    ${_anw}/pl/pl_kpis_grid.h ${_anw}/pl/pl_kpis_grid.cpp
    ${_anw}/pl/pl_net_profit_card.h ${_anw}/pl/pl_net_profit_card.cpp
    ${_anw}/pl/pl_trend_chart.h ${_anw}/pl/pl_trend_chart.cpp
    ${_anw}/pl/pl_tab.h ${_anw}/pl/pl_tab.cpp
    ${_an}/presentation/screens/analytics_screen.h ${_an}/presentation/screens/analytics_screen.cpp
    ${_an}/presentation/screens/branch_analytics_screen.h ${_an}/presentation/screens/branch_analytics_screen.cpp
  LIBS kavori_core kavori_feature_analytics kavori_session kavori_feature_auth kavori_feature_business
       kavori_feature_customers_records kavori_feature_employees kavori_feature_dashboard
       kavori_feature_invoices_records kavori_feature_quotations_records kavori_feature_cheques_records kavori_shared
       kavori_charts)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_analytics_screens)
