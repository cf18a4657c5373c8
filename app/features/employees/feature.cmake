# Employees: the permission catalogue, the staff record, its repository and the
# shared employee list (no screens: the location staff tab, the handover and the
# analytics read the list); above them, the staff screens.
set(_emp "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_employees GUI
  SOURCES
    ${_emp}/domain/permission_map.h ${_emp}/domain/permission_map.cpp
    ${_emp}/domain/employee_permission_catalog.h ${_emp}/domain/employee_permission_catalog.cpp
    ${_emp}/data/models/employee_model.h ${_emp}/data/models/employee_model.cpp
    ${_emp}/domain/employee_repository.h
    ${_emp}/data/repositories/employee_repository_impl.h ${_emp}/data/repositories/employee_repository_impl.cpp
    ${_emp}/presentation/providers/employees_provider.h ${_emp}/presentation/providers/employees_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_employees)

kavori_add_library(kavori_feature_employees_screens GUI
  SOURCES
    ${_emp}/presentation/utils/employee_form.h ${_emp}/presentation/utils/employee_form.cpp
    ${_emp}/presentation/widgets/help_tip.h ${_emp}/presentation/widgets/help_tip.cpp
    ${_emp}/presentation/widgets/employee_permissions_matrix.h
    ${_emp}/presentation/widgets/employee_permissions_matrix.cpp
    ${_emp}/presentation/widgets/branch_assignment_card.h ${_emp}/presentation/widgets/branch_assignment_card.cpp
    ${_emp}/presentation/widgets/employee_list_model.h ${_emp}/presentation/widgets/employee_list_model.cpp
    ${_emp}/presentation/screens/employee_create_screen.h ${_emp}/presentation/screens/employee_create_screen.cpp
    ${_emp}/presentation/screens/employee_list_screen.h ${_emp}/presentation/screens/employee_list_screen.cpp
  LIBS kavori_core kavori_feature_employees kavori_session kavori_feature_business kavori_feature_auth
       kavori_feature_locations_data)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_employees_screens)
