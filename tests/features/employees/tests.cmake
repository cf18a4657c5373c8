kavori_test_sources(features_employees_tests
  SOURCES employees/employee_fields_test.cpp
  LIBS kavori_feature_employees)
