#pragma once

// Where a cheque stands: received and waiting, deposited, cleared, bounced or
// cancelled. The back end spells them in capitals; any case reads the same.

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <span>

enum class ChequeStatus { pending, deposited, cleared, bounced, cancelled, other };
std::span<const StatusSpelling<ChequeStatus>> statusSpellings(ChequeStatus);
std::span<const StatusLookRow<ChequeStatus>> statusLooks(ChequeStatus);
