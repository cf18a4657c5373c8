#pragma once

// The four key figures of a session: for a day of two or more shifts the
// shifts' counts (over, short and balanced at the shift threshold of 0.01) and
// their match rate; for one shift or a day of one, the cash in and the cash
// out. Tiles in one row above 700 logical pixels, else two rows of two.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/presentation/widgets/audit_figure_tiles.h"

#include <QList>
#include <QWidget>

class SessionShortReportsCard : public QWidget {
 public:
  SessionShortReportsCard(const CashDrawerSessionDetail& detail, const QString& currencyCode, bool isDark,
                          QWidget* parent = nullptr);

  // The four figures the card shows.
  [[nodiscard]] static QList<AuditFigure> figures(const CashDrawerSessionDetail& detail, const QString& currencyCode);
  [[nodiscard]] AuditFigureTiles* tiles() const { return m_tiles; }

 private:
  AuditFigureTiles* m_tiles;
};
