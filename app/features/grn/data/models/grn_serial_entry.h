#pragma once

// The serial unit of goods received notes; the record lives with the shared
// document records, which every document line uses.

#include "shared/models/grn_serial_entry.h"
