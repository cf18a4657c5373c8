#pragma once

// The field table of the staff record (employee_model.h), in the order it is
// read (core/utils/record_fields.h).

#include "features/employees/data/models/employee_model.h"

#include "core/utils/record_fields.h"

const RecordFields<EmployeeModel>& recordFields(const EmployeeModel*);
