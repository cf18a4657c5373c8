kavori_test_sources(features_employees_tests
  SOURCES employees/employee_fields_test.cpp employees/employee_permission_catalog_test.cpp
          employees/employees_notifier_test.cpp
  LIBS kavori_feature_employees)
kavori_test_sources(features_employees_tests
  SOURCES employees/employee_form_test.cpp employees/employee_screens_test.cpp
  LIBS kavori_demo_backend kavori_app_wiring kavori_feature_employees_screens)
