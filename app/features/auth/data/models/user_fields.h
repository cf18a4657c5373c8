#pragma once

// The field table of the signed-in user (user_model.h), in the order toJson
// writes it (core/utils/record_fields.h).

#include "features/auth/data/models/user_model.h"

#include "core/utils/record_fields.h"

const RecordFields<UserModel>& recordFields(const UserModel*);
