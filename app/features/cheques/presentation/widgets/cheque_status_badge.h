#pragma once

// A cheque's status as a pill: the status upper-cased in bold on a pale fill,
// with a thin border in the text colour at 20 % opacity. PENDING amber,
// DEPOSITED blue, CLEARED green, BOUNCED red, CANCELLED grey; any other text a
// darker grey.

#include "core/widgets/pill.h"

#include <QColor>

class ChequeStatusBadge : public Pill {
 public:
  explicit ChequeStatusBadge(const QString& status, QWidget* parent = nullptr);

  void setStatus(const QString& status);

  struct Colors {
    QColor fill;
    QColor text;
  };
  [[nodiscard]] static Colors colorsFor(const QString& status);
};
