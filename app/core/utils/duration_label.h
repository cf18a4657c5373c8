#pragma once

// A length of time in minutes as the appointment and booking screens show it:
// below an hour "45 min"; whole hours "2h"; otherwise "1h 30min" (no blank
// before "min").

#include <QString>

[[nodiscard]] QString durationLabel(int minutes);
