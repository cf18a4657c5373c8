# Bookings with the hotel rooms: the booking and room records, their clients,
# the shared booking list and the room list and grid holders (no widgets: the
# customer page, the home page, the booking form and the front desk read them);
# above them, the bookings and room screens, the available-room picker and the
# display helpers of rooms and bookings, and the bookings kind of the customer
# page's ledger.
set(_bookings "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_bookings_records
  SOURCES
    ${_bookings}/data/models/room_model.h ${_bookings}/data/models/room_model.cpp
    ${_bookings}/data/models/room_grid_data.h ${_bookings}/data/models/room_grid_data.cpp
    ${_bookings}/data/repositories/room_repository.h ${_bookings}/data/repositories/room_repository.cpp
    ${_bookings}/presentation/providers/room_provider.h ${_bookings}/presentation/providers/room_provider.cpp
    ${_bookings}/presentation/providers/room_grid_provider.h ${_bookings}/presentation/providers/room_grid_provider.cpp
    ${_bookings}/data/models/booking_model.h ${_bookings}/data/models/booking_model.cpp
    ${_bookings}/data/models/booking_fields.h
    ${_bookings}/domain/booking_repository.h
    ${_bookings}/data/repositories/booking_repository_impl.h
    ${_bookings}/data/repositories/booking_repository_impl.cpp
    ${_bookings}/presentation/providers/booking_provider.h ${_bookings}/presentation/providers/booking_provider.cpp
    ${_bookings}/presentation/utils/booking_form_input.h ${_bookings}/presentation/utils/booking_form_input.cpp
  LIBS kavori_core kavori_shared kavori_feature_customers_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_bookings_records)

set(_bform "${_bookings}/presentation/widgets/booking_form")
set(_bdetail "${_bookings}/presentation/widgets/booking_detail_screen")
kavori_add_library(kavori_feature_bookings GUI
  SOURCES
    ${_bookings}/presentation/utils/booking_display_helpers.h ${_bookings}/presentation/utils/booking_display_helpers.cpp
    ${_bookings}/presentation/utils/room_directory.h ${_bookings}/presentation/utils/room_directory.cpp
    ${_bookings}/presentation/utils/room_form_record.h ${_bookings}/presentation/utils/room_form_record.cpp
    ${_bookings}/presentation/widgets/room_filter_parts.h ${_bookings}/presentation/widgets/room_filter_parts.cpp
    ${_bookings}/presentation/widgets/room_list_model.h ${_bookings}/presentation/widgets/room_list_model.cpp
    ${_bookings}/presentation/widgets/select_room_bottom_sheet.h ${_bookings}/presentation/widgets/select_room_bottom_sheet.cpp
    ${_bookings}/presentation/screens/rooms_list_screen.h ${_bookings}/presentation/screens/rooms_list_screen.cpp
    ${_bookings}/presentation/screens/room_create_edit_screen.h ${_bookings}/presentation/screens/room_create_edit_screen.cpp
    ${_bookings}/presentation/utils/room_stays.h ${_bookings}/presentation/utils/room_stays.cpp
    ${_bookings}/presentation/widgets/room_out_of_order_dialog.h ${_bookings}/presentation/widgets/room_out_of_order_dialog.cpp
    ${_bookings}/presentation/screens/room_detail_screen.h ${_bookings}/presentation/screens/room_detail_screen.cpp
    ${_bookings}/presentation/widgets/hotel_stay_actions_card.h ${_bookings}/presentation/widgets/hotel_stay_actions_card.cpp
    ${_bookings}/presentation/utils/hotel_stay_rules.h ${_bookings}/presentation/utils/hotel_stay_rules.cpp
    ${_bookings}/presentation/widgets/hotel_guest_row.h ${_bookings}/presentation/widgets/hotel_guest_row.cpp
    ${_bookings}/presentation/widgets/hotel_desk_parts.h ${_bookings}/presentation/widgets/hotel_desk_parts.cpp
    ${_bookings}/presentation/widgets/hotel_desk_page.h ${_bookings}/presentation/widgets/hotel_desk_page.cpp
    ${_bookings}/presentation/screens/hotel_checkin_screen.h ${_bookings}/presentation/screens/hotel_checkin_screen.cpp
    ${_bookings}/presentation/screens/hotel_checkout_screen.h ${_bookings}/presentation/screens/hotel_checkout_screen.cpp
    ${_bookings}/presentation/screens/hotel_room_shift_screen.h ${_bookings}/presentation/screens/hotel_room_shift_screen.cpp
    ${_bookings}/presentation/widgets/booking_list_model.h ${_bookings}/presentation/widgets/booking_list_model.cpp
    ${_bookings}/presentation/widgets/booking_card.h ${_bookings}/presentation/widgets/booking_card.cpp
    ${_bookings}/presentation/widgets/booking_agenda_view.h ${_bookings}/presentation/widgets/booking_agenda_view.cpp
    ${_bookings}/presentation/widgets/booking_month_grid_view.h ${_bookings}/presentation/widgets/booking_month_grid_view.cpp
    ${_bookings}/presentation/widgets/booking_day_timeline_view.h ${_bookings}/presentation/widgets/booking_day_timeline_view.cpp
    ${_bookings}/presentation/utils/room_grid_layout.h ${_bookings}/presentation/utils/room_grid_layout.cpp
    ${_bookings}/presentation/widgets/room_grid_board.h ${_bookings}/presentation/widgets/room_grid_board.cpp
    ${_bookings}/presentation/widgets/booking_room_grid_view.h ${_bookings}/presentation/widgets/booking_room_grid_view.cpp
    ${_bookings}/presentation/widgets/bookings_view_toggle.h ${_bookings}/presentation/widgets/bookings_view_toggle.cpp
    ${_bookings}/presentation/screens/bookings_list_screen.h ${_bookings}/presentation/screens/bookings_list_screen.cpp
    ${_bookings}/presentation/screens/booking_settings_screen.h ${_bookings}/presentation/screens/booking_settings_screen.cpp
    ${_bookings}/presentation/providers/booking_ledger_kind.h ${_bookings}/presentation/providers/booking_ledger_kind.cpp
    ${_bform}/booking_form_panel.h ${_bform}/booking_form_panel.cpp
    ${_bform}/booking_category_selection_card.h ${_bform}/booking_category_selection_card.cpp
    ${_bform}/booking_details_card.h ${_bform}/booking_details_card.cpp
    ${_bform}/booking_date_time_card.h ${_bform}/booking_date_time_card.cpp
    ${_bform}/booking_category_form_fields.h ${_bform}/booking_category_form_fields.cpp
    ${_bform}/booking_notes_card.h ${_bform}/booking_notes_card.cpp
    ${_bookings}/presentation/screens/booking_create_screen.h ${_bookings}/presentation/screens/booking_create_screen.cpp
    ${_bdetail}/booking_header_card.h ${_bdetail}/booking_header_card.cpp
    ${_bdetail}/booking_client_profile_card.h ${_bdetail}/booking_client_profile_card.cpp
    ${_bdetail}/booking_metadata_card.h ${_bdetail}/booking_metadata_card.cpp
    ${_bdetail}/booking_status_actions_card.h ${_bdetail}/booking_status_actions_card.cpp
    ${_bdetail}/booking_history_section.h ${_bdetail}/booking_history_section.cpp
    ${_bdetail}/booking_billing_card.h ${_bdetail}/booking_billing_card.cpp
    ${_bookings}/presentation/screens/booking_detail_screen.h ${_bookings}/presentation/screens/booking_detail_screen.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_bookings_records kavori_feature_business
       kavori_feature_customers kavori_feature_products kavori_pickers kavori_feature_invoices_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_bookings)
