# Employees: the staff record, its repository and the employee list.
set(_emp "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_employees GUI
  SOURCES
    ${_emp}/data/models/employee_model.h ${_emp}/data/models/employee_model.cpp
    ${_emp}/domain/employee_repository.h
    ${_emp}/data/repositories/employee_repository_impl.h ${_emp}/data/repositories/employee_repository_impl.cpp
    ${_emp}/presentation/providers/employees_provider.h ${_emp}/presentation/providers/employees_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_employees)
