kavori_test_sources(features_employees_tests
  SOURCES employees/employee_fields_test.cpp employees/employee_permission_catalog_test.cpp
          employees/employees_notifier_test.cpp
  LIBS kavori_feature_employees)
