#pragma once

// What the SMS dashboard shows of a quota: the figures of the cycle, whether
// the allocation runs low or out, and the one status banner (the operator's
// switch first, then the business's own, then an exhausted and a low quota).

#include "features/sms/data/models/sms_quota_model.h"

#include <QString>

#include <optional>

struct SmsDashboardFigures {
  enum class Banner { adminDisabled, paused, exhausted, low };
  enum class Tone { danger, warning };

  int allocation = 0;
  int used = 0;
  // May be negative.
  int remaining = 0;
  // used / allocation within 0..1; a full ring (1) for an allocation of 0 or less.
  double progress = 0;
  // remaining ≤ 15 % of the allocation (the ring and the figure in red).
  bool low = false;
  bool exhausted = false;
  std::optional<Banner> banner;

  [[nodiscard]] static SmsDashboardFigures of(const SmsQuotaModel& quota);

  // The banner's colour, title and text.
  [[nodiscard]] static Tone toneOf(Banner banner);
  [[nodiscard]] static QString titleOf(Banner banner);
  [[nodiscard]] QString textOf(Banner banner) const;
};
