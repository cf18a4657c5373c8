# The product catalogue. The records are a library of their own, below the point
# of sale's local store (whose cached product is built from them); the repository
# and the holders sit above both.
set(_prod "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_products_records
  SOURCES
    ${_prod}/data/models/category_model.h ${_prod}/data/models/category_model.cpp
    ${_prod}/data/models/product_batch_model.h ${_prod}/data/models/product_batch_model.cpp
    ${_prod}/data/models/product_serial_model.h ${_prod}/data/models/product_serial_model.cpp
    ${_prod}/data/models/product_model.h ${_prod}/data/models/product_model.cpp
    ${_prod}/data/models/product_branch_distribution_model.h
    ${_prod}/data/models/product_branch_distribution_model.cpp
    ${_prod}/data/models/inventory_ledger_model.h ${_prod}/data/models/inventory_ledger_model.cpp
    ${_prod}/data/models/recipe_cost_model.h ${_prod}/data/models/recipe_cost_model.cpp
    ${_prod}/data/models/stock_valuation_model.h ${_prod}/data/models/stock_valuation_model.cpp
  LIBS kavori_core kavori_feature_grn)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_products_records)

kavori_add_library(kavori_feature_products
  SOURCES
    ${_prod}/domain/repositories/product_repository.h
    ${_prod}/data/repositories/product_repository_impl.h ${_prod}/data/repositories/product_repository_impl.cpp
    ${_prod}/data/repositories/category_repository.h ${_prod}/data/repositories/category_repository.cpp
    ${_prod}/presentation/providers/product_provider.h ${_prod}/presentation/providers/product_provider.cpp
    ${_prod}/presentation/providers/product_lookup_providers.h
    ${_prod}/presentation/providers/product_lookup_providers.cpp
    ${_prod}/presentation/providers/category_provider.h ${_prod}/presentation/providers/category_provider.cpp
    ${_prod}/presentation/providers/category_items_provider.h
    ${_prod}/presentation/providers/category_items_provider.cpp
    ${_prod}/presentation/utils/product_form_record.h ${_prod}/presentation/utils/product_form_record.cpp
    ${_prod}/presentation/utils/price_input.h ${_prod}/presentation/utils/price_input.cpp
    ${_prod}/presentation/utils/product_export_rules.h ${_prod}/presentation/utils/product_export_rules.cpp
    ${_prod}/domain/batch_pricing/batch_price_option_row.h ${_prod}/domain/batch_pricing/batch_price_option_row.cpp
    ${_prod}/domain/batch_pricing/batch_price_figures.h ${_prod}/domain/batch_pricing/batch_price_figures.cpp
  LIBS kavori_core kavori_session kavori_feature_products_records kavori_feature_pos)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_products)

# The catalogue's exports the back end builds: the export page and the scale PLU
# sheet (the catalogue list opens both), handed on as server-made files.
kavori_add_library(kavori_feature_catalogue_exports GUI
  SOURCES
    ${_prod}/presentation/screens/product_export_screen.h ${_prod}/presentation/screens/product_export_screen.cpp
    ${_prod}/presentation/widgets/catalogue_exports/scale_plu_export_sheet.h
    ${_prod}/presentation/widgets/catalogue_exports/scale_plu_export_sheet.cpp
  LIBS kavori_core kavori_shared kavori_feature_products kavori_feature_business)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_catalogue_exports)

# The catalogue's screens: the category screens and the catalogue list and form
# (their rows and the catalogue's pickers are the pickers library's).
kavori_add_library(kavori_feature_products_screens GUI
  SOURCES
    ${_prod}/presentation/widgets/category_page_states.h ${_prod}/presentation/widgets/category_page_states.cpp
    ${_prod}/presentation/widgets/product_list_model.h ${_prod}/presentation/widgets/product_list_model.cpp
    ${_prod}/presentation/screens/products_screen.h ${_prod}/presentation/screens/products_screen.cpp
    ${_prod}/presentation/screens/product_create_screen.h ${_prod}/presentation/screens/product_create_screen.cpp
    ${_prod}/presentation/widgets/product_create_screen/product_form_sections.h
    ${_prod}/presentation/widgets/product_create_screen/product_form_sections.cpp
    ${_prod}/presentation/screens/category_list_screen.h ${_prod}/presentation/screens/category_list_screen.cpp
    ${_prod}/presentation/screens/category_create_screen.h ${_prod}/presentation/screens/category_create_screen.cpp
    ${_prod}/presentation/screens/category_detail_screen.h ${_prod}/presentation/screens/category_detail_screen.cpp
    ${_prod}/presentation/utils/batch_pricing_save.h ${_prod}/presentation/utils/batch_pricing_save.cpp
    ${_prod}/presentation/widgets/product_detail_screen/batch_price_cards.h
    ${_prod}/presentation/widgets/product_detail_screen/batch_price_cards.cpp
    ${_prod}/presentation/widgets/product_detail_screen/batch_pricing_dialog.h
    ${_prod}/presentation/widgets/product_detail_screen/batch_pricing_dialog.cpp
    ${_prod}/presentation/widgets/product_detail_screen/batch_panel_view.h
    ${_prod}/presentation/widgets/product_detail_screen/batch_panel_view.cpp
    ${_prod}/presentation/widgets/product_detail_screen/product_batches_card.h
    ${_prod}/presentation/widgets/product_detail_screen/product_batches_card.cpp
    ${_prod}/presentation/widgets/product_commercial_settings_screen/commercial_parts.h
    ${_prod}/presentation/widgets/product_commercial_settings_screen/commercial_parts.cpp
    ${_prod}/presentation/utils/batch_grn_opening.h ${_prod}/presentation/utils/batch_grn_opening.cpp
    ${_prod}/presentation/screens/product_commercial_settings_screen.h
    ${_prod}/presentation/screens/product_commercial_settings_screen.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_products kavori_feature_business
    kavori_feature_pos_entry kavori_pickers kavori_feature_catalogue_exports)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_products_screens)

# One catalogue item's page and its cards: above the catalogue's screens (its
# batches card) and the invoice, quotation, repair and warranty holders and the
# sales history it reads, never their screens.
kavori_add_library(kavori_feature_product_detail GUI
  SOURCES
    ${_prod}/presentation/widgets/product_detail_screen/detail_period.h
    ${_prod}/presentation/widgets/product_detail_screen/detail_period.cpp
    ${_prod}/presentation/widgets/product_detail_screen/detail_figures.h
    ${_prod}/presentation/widgets/product_detail_screen/detail_figures.cpp
    ${_prod}/presentation/widgets/product_detail_screen/detail_cards.h
    ${_prod}/presentation/widgets/product_detail_screen/detail_cards.cpp
    ${_prod}/presentation/widgets/product_detail_screen/core_info_card.h
    ${_prod}/presentation/widgets/product_detail_screen/core_info_card.cpp
    ${_prod}/presentation/widgets/product_detail_screen/detail_filter_bar.h
    ${_prod}/presentation/widgets/product_detail_screen/detail_filter_bar.cpp
    ${_prod}/presentation/widgets/product_detail_screen/kitchen_cards.h
    ${_prod}/presentation/widgets/product_detail_screen/kitchen_cards.cpp
    ${_prod}/presentation/widgets/product_detail_screen/location_stock_card.h
    ${_prod}/presentation/widgets/product_detail_screen/location_stock_card.cpp
    ${_prod}/presentation/widgets/product_detail_screen/serials_registry_card.h
    ${_prod}/presentation/widgets/product_detail_screen/serials_registry_card.cpp
    ${_prod}/presentation/widgets/product_detail_screen/related_transactions_section.h
    ${_prod}/presentation/widgets/product_detail_screen/related_transactions_section.cpp
    ${_prod}/presentation/screens/product_detail_screen.h ${_prod}/presentation/screens/product_detail_screen.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_auth kavori_feature_business
    kavori_feature_products kavori_feature_products_screens kavori_feature_invoices kavori_feature_quotations
    kavori_feature_repairs kavori_feature_warranties kavori_feature_pos)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_product_detail)

# The barcode label roll: the print queue, the label PDF and the print centre.
kavori_add_library(kavori_feature_barcode_labels GUI
  SOURCES
    ${_prod}/data/models/barcode_print_item.h ${_prod}/data/models/barcode_print_item.cpp
    ${_prod}/presentation/providers/barcode_print_provider.h
    ${_prod}/presentation/providers/barcode_print_provider.cpp
    ${_prod}/domain/services/barcode_label_pdf_builder.h ${_prod}/domain/services/barcode_label_pdf_builder.cpp
    ${_prod}/presentation/widgets/barcode_print_center/barcode_queue_view.h
    ${_prod}/presentation/widgets/barcode_print_center/barcode_queue_view.cpp
    ${_prod}/presentation/screens/barcode_print_center_screen.h
    ${_prod}/presentation/screens/barcode_print_center_screen.cpp
  LIBS kavori_core kavori_shared kavori_pdf kavori_pdf_documents kavori_feature_products kavori_feature_business
    kavori_plugin_file_open_dialog_api kavori_plugin_printing_api Qt6::Concurrent)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_barcode_labels)

# The stock pages: one location's stock report (from the branch analytics'
# per-location valuation) and the owner's business-wide valuation (with the
# product page's figure tile).
kavori_add_library(kavori_feature_stock_reports GUI
  SOURCES
    ${_prod}/presentation/utils/stock_texts.h ${_prod}/presentation/utils/stock_texts.cpp
    ${_prod}/presentation/widgets/stock_report/stock_report_table.h
    ${_prod}/presentation/widgets/stock_report/stock_report_table.cpp
    ${_prod}/presentation/screens/stock_report_screen.h ${_prod}/presentation/screens/stock_report_screen.cpp
    ${_prod}/presentation/screens/stock_valuation_screen.h ${_prod}/presentation/screens/stock_valuation_screen.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_auth kavori_feature_business kavori_feature_products
    kavori_feature_product_detail kavori_feature_analytics kavori_feature_locations)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_stock_reports)
