# The demo back end's library (a bench-only build includes this file without the tests).
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/test_backend.cmake")
set(_db "${CMAKE_CURRENT_LIST_DIR}")
# The demo back end's records and routes, in memory: one library that the demo
# back end and the tests that walk the app against it link (compiled once, not
# again in every test program). The invoice totals are worked out by the client's
# own header-only function, whose one rounding lives with the core's currency
# helpers.
add_library(kavori_demo_backend STATIC
  ${_db}/dev_backend/demo_store.h ${_db}/dev_backend/demo_store.cpp
  ${_db}/dev_backend/routes_core.cpp
  ${_db}/dev_backend/routes_auth.cpp
  ${_db}/dev_backend/routes_business.cpp
  ${_db}/dev_backend/routes_updates.cpp
  ${_db}/dev_backend/routes_catalogue.cpp
  ${_db}/dev_backend/routes_barcodes.cpp
  ${_db}/dev_backend/routes_drawer.cpp
  ${_db}/dev_backend/drawer_audit_demo.h ${_db}/dev_backend/drawer_audit_demo.cpp
  ${_db}/dev_backend/routes_locations.cpp
  ${_db}/dev_backend/routes_employees.cpp
  ${_db}/dev_backend/routes_stock_transfers.cpp
  ${_db}/dev_backend/routes_cash_accounts.cpp
  ${_db}/dev_backend/routes_owner_handovers.cpp
  ${_db}/dev_backend/routes_vendors.cpp
  ${_db}/dev_backend/routes_expenses.cpp
  ${_db}/dev_backend/routes_grns.cpp
  ${_db}/dev_backend/routes_rooms.cpp
  ${_db}/dev_backend/routes_pos.cpp
  ${_db}/dev_backend/routes_customers.cpp
  ${_db}/dev_backend/routes_trash.cpp
  ${_db}/dev_backend/routes_notifications.cpp
  ${_db}/dev_backend/routes_search.cpp
  ${_db}/dev_backend/routes_support.cpp
  ${_db}/dev_backend/routes_dashboard.cpp
  ${_db}/dev_backend/routes_invoices.cpp
  ${_db}/dev_backend/routes_quotations.cpp
  ${_db}/dev_backend/routes_repairs.cpp
  ${_db}/dev_backend/routes_warranties.cpp
  ${_db}/dev_backend/routes_analytics.cpp
  ${_db}/dev_backend/routes_cheques.cpp
  ${_db}/dev_backend/routes_appointments.cpp
  ${_db}/dev_backend/routes_bookings.cpp
  ${_db}/dev_backend/routes_warranties.cpp
  ${_db}/dev_backend/routes_sms.cpp
  ${_db}/dev_backend/routes_reports.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/demo_report_xlsx.cpp
)
# The Excel export's workbook, made at build time.
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/demo_report_xlsx.cpp
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/demo_report_xlsx/make_demo_report_xlsx.py
          ${CMAKE_CURRENT_BINARY_DIR}/demo_report_xlsx.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/demo_report_xlsx/make_demo_report_xlsx.py
  COMMENT "The demo back end's Excel export"
  VERBATIM)
target_include_directories(kavori_demo_backend PRIVATE "${CMAKE_SOURCE_DIR}/app")
# The finance reports work out their periods' days by the app's own rules.
target_link_libraries(kavori_demo_backend PUBLIC kavori_test_backend kavori_core kavori_feature_analytics)
target_precompile_headers(kavori_demo_backend REUSE_FROM kavori_pch_gui)
target_compile_options(kavori_demo_backend PRIVATE -Wall -Wextra -Wno-unused-parameter)


# The demo back end that scripts/run starts (and the sale screen's memory walk,
# in a process of its own): the same server, seeded with a demo business and
# account, records kept in memory.
add_executable(kavori_dev_backend ${_db}/dev_backend/main.cpp)
target_link_libraries(kavori_dev_backend PRIVATE kavori_demo_backend)
