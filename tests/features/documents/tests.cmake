kavori_test_sources(features_documents_tests
  SOURCES documents/documents_hub_test.cpp documents/appointment_link_back_test.cpp
          documents/booking_link_back_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_documents kavori_feature_invoices
       kavori_feature_quotations kavori_feature_appointments_records
       kavori_feature_bookings_records)
