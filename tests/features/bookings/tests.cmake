kavori_test_sources(features_bookings_tests
  SOURCES bookings/room_records_test.cpp bookings/booking_records_test.cpp bookings/booking_notifier_test.cpp
          bookings/booking_form_input_test.cpp
  LIBS kavori_feature_bookings_records)
kavori_test_sources(features_bookings_tests
  SOURCES bookings/rooms_screens_test.cpp bookings/bookings_screen_test.cpp bookings/booking_form_test.cpp
          bookings/booking_detail_test.cpp bookings/room_detail_test.cpp bookings/hotel_desk_test.cpp
          bookings/room_grid_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_bookings kavori_test_clock kavori_document_kit)
