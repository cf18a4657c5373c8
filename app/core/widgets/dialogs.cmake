# The overlay host and the shared dialogs, sheets and small components built on it.
list(APPEND KAVORI_CORE_SOURCES
  widgets/overlay_host.h widgets/overlay_host.cpp
  widgets/line_icons.h widgets/line_icons.cpp
  widgets/panel_parts.h widgets/panel_parts.cpp
  widgets/unsaved_changes_guard.h widgets/unsaved_changes_guard.cpp
)
list(APPEND KAVORI_CORE_SOURCES
  widgets/mouse_horizontal_scroll.h widgets/mouse_horizontal_scroll.cpp
)
list(APPEND KAVORI_CORE_SOURCES
  widgets/app_calendar_dialog.h widgets/app_calendar_dialog.cpp
  widgets/app_date_range_chip.h widgets/app_date_range_chip.cpp
)
list(APPEND KAVORI_CORE_SOURCES
  widgets/smart_list_text_editing_controller.h widgets/smart_list_text_editing_controller.cpp
  widgets/smart_terms_editor.h widgets/smart_terms_editor.cpp
)
list(APPEND KAVORI_CORE_SOURCES
  widgets/pdf_page_size_sheet.h widgets/pdf_page_size_sheet.cpp
  widgets/feature_disabled_dialog.h widgets/feature_disabled_dialog.cpp
  widgets/mobile_scanner_sheet.h widgets/mobile_scanner_sheet.cpp
  widgets/password_validator.h widgets/password_validator.cpp
)
