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
    ${_set}/domain/pdf_settings_kinds.h ${_set}/domain/pdf_settings_kinds.cpp
    ${_set}/presentation/providers/feature_pdf_settings_provider.h
    ${_set}/presentation/providers/feature_pdf_settings_provider.cpp
    ${_set}/domain/pos_receipt_settings.h ${_set}/domain/pos_receipt_settings.cpp
    ${_set}/presentation/providers/pos_pdf_settings_provider.h
    ${_set}/presentation/providers/pos_pdf_settings_provider.cpp
    ${_set}/domain/template_colours.h ${_set}/domain/template_colours.cpp
    ${_set}/presentation/providers/custom_templates_provider.h
    ${_set}/presentation/providers/custom_templates_provider.cpp
  LIBS kavori_core kavori_feature_business kavori_plugin_user_verification_api)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_settings)

# The settings pages: the hub ("/settings") with its PIN sheets, the
# currency settings ("/settings/currency"), the support tickets
# ("/support-tickets"), the PDF settings hub ("/pdf-settings") and a document
# kind's PDF settings ("/pdf-settings/feature") with the rows the settings pages
# are made of and the live document preview (widgets/pdf_preview: drawn items
# from one layout pass, the PDF engine's colours, fonts and icons). A library of
# its own above the shared views: the hub places the update card and reads the
# session's gates, the business profile and the sign-in state.
set(_pdf_preview "${_set}/presentation/widgets/pdf_preview")
kavori_add_library(kavori_feature_settings_screens GUI
  SOURCES
    ${_pdf_preview}/preview_layout.h ${_pdf_preview}/preview_layout.cpp
    ${_pdf_preview}/preview_page.h ${_pdf_preview}/preview_page.cpp
    ${_pdf_preview}/pdf_template_preview_header.h ${_pdf_preview}/pdf_template_preview_header.cpp
    ${_pdf_preview}/preview_bodies.h ${_pdf_preview}/preview_bodies.cpp
    ${_pdf_preview}/pdf_template_preview_card.h ${_pdf_preview}/pdf_template_preview_card.cpp
    ${_pdf_preview}/pos_receipt_preview_card.h ${_pdf_preview}/pos_receipt_preview_card.cpp
    ${_set}/presentation/widgets/settings_tiles.h ${_set}/presentation/widgets/settings_tiles.cpp
    ${_set}/presentation/widgets/watermark_upload_tile.h ${_set}/presentation/widgets/watermark_upload_tile.cpp
    ${_set}/presentation/screens/pdf_settings_screen.h ${_set}/presentation/screens/pdf_settings_screen.cpp
    ${_set}/presentation/screens/feature_pdf_settings_screen.h
    ${_set}/presentation/screens/feature_pdf_settings_screen.cpp
    ${_set}/presentation/screens/pos_pdf_settings_screen.h ${_set}/presentation/screens/pos_pdf_settings_screen.cpp
    ${_set}/presentation/widgets/template_swatch.h ${_set}/presentation/widgets/template_swatch.cpp
    ${_set}/presentation/screens/custom_templates_screen.h ${_set}/presentation/screens/custom_templates_screen.cpp
    ${_set}/presentation/widgets/photoshop_color_picker_dialog.h
    ${_set}/presentation/widgets/photoshop_color_picker_dialog.cpp
    ${_set}/presentation/screens/template_designer_screen.h ${_set}/presentation/screens/template_designer_screen.cpp
    ${_set}/presentation/widgets/pin_sheets.h ${_set}/presentation/widgets/pin_sheets.cpp
    ${_set}/presentation/screens/settings_screen.h ${_set}/presentation/screens/settings_screen.cpp
    ${_set}/presentation/screens/currency_settings_screen.h ${_set}/presentation/screens/currency_settings_screen.cpp
    ${_set}/presentation/screens/support_tickets_screen.h ${_set}/presentation/screens/support_tickets_screen.cpp
  LIBS kavori_core kavori_feature_settings kavori_feature_business kavori_feature_business_setup kavori_feature_auth
       kavori_session kavori_shared kavori_pdf_documents)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_settings_screens)
