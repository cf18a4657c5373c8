# Appointments: the appointment record and its change log, the repository and
# the shared appointment list (no widgets: the customer page, the home page and
# the quick-create sheet read them); above them, the appointment screens and the
# appointment kind of the customer page's ledger.
set(_appt "${CMAKE_CURRENT_LIST_DIR}")
set(_appd "${_appt}/presentation/widgets/appointment_detail_screen")
kavori_add_library(kavori_feature_appointments_records
  SOURCES
    ${_appt}/data/models/appointment_model.h ${_appt}/data/models/appointment_model.cpp
    ${_appt}/data/models/appointment_fields.h
    ${_appt}/domain/appointment_repository.h
    ${_appt}/data/repositories/appointment_repository_impl.h
    ${_appt}/data/repositories/appointment_repository_impl.cpp
    ${_appt}/presentation/providers/appointment_provider.h ${_appt}/presentation/providers/appointment_provider.cpp
    ${_appt}/presentation/utils/appointment_form_input.h ${_appt}/presentation/utils/appointment_form_input.cpp
  LIBS kavori_core kavori_shared kavori_feature_customers_records)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_appointments_records)

kavori_add_library(kavori_feature_appointments GUI
  SOURCES
    ${_appt}/presentation/utils/appointment_looks.h ${_appt}/presentation/utils/appointment_looks.cpp
    ${_appt}/presentation/widgets/appointment_list_model.h ${_appt}/presentation/widgets/appointment_list_model.cpp
    ${_appt}/presentation/widgets/appointment_card.h ${_appt}/presentation/widgets/appointment_card.cpp
    ${_appt}/presentation/widgets/agenda_list_view.h ${_appt}/presentation/widgets/agenda_list_view.cpp
    ${_appt}/presentation/widgets/month_grid_view.h ${_appt}/presentation/widgets/month_grid_view.cpp
    ${_appt}/presentation/widgets/day_timeline_view.h ${_appt}/presentation/widgets/day_timeline_view.cpp
    ${_appt}/presentation/screens/appointments_screen.h ${_appt}/presentation/screens/appointments_screen.cpp
    ${_appt}/presentation/screens/appointment_create_screen.h
    ${_appt}/presentation/screens/appointment_create_screen.cpp
    ${_appt}/presentation/screens/appointment_detail_screen.h
    ${_appt}/presentation/screens/appointment_detail_screen.cpp
    ${_appt}/presentation/utils/appointment_share_helper.h ${_appt}/presentation/utils/appointment_share_helper.cpp
    ${_appd}/detail_header_card.h ${_appd}/detail_header_card.cpp
    ${_appd}/detail_customer_card.h ${_appd}/detail_customer_card.cpp
    ${_appd}/detail_desc_notes_card.h ${_appd}/detail_desc_notes_card.cpp
    ${_appd}/detail_status_actions.h ${_appd}/detail_status_actions.cpp
    ${_appd}/detail_linked_records.h ${_appd}/detail_linked_records.cpp
    ${_appd}/detail_history_section.h ${_appd}/detail_history_section.cpp
    ${_appt}/presentation/providers/appointment_ledger_kind.h
    ${_appt}/presentation/providers/appointment_ledger_kind.cpp
  LIBS kavori_core kavori_shared kavori_session kavori_feature_appointments_records kavori_feature_customers
       kavori_feature_business)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_appointments)
