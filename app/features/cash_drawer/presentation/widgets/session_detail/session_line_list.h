#pragma once

// The painted rows of a session's cash-in and cash-out lists (a busy day has
// thousands): the kind's icon, the document number (or the kind in capitals),
// who and by whom, the amount and the time. A linked row (an invoice, a repair
// job, a goods received note with its id) shows its number underlined in blue
// with an open-in mark; activating it opens the document.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/widgets/line_icon.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

struct SessionLine {
  QString kind;  // the line's type as sent
  LineIcon icon = LineIcon::document;
  QColor iconColor;
  QString title;
  QString subtitle;
  QString amount;
  QColor amountColor;
  QString time;  // "hh:mm a", empty without a time
  QString path;  // the document it opens; empty: not linked
};

namespace sessionLines {

// "/invoices/<id>" for an invoice, "/repairs/<id>" for a repair job, with a
// non-empty id; kinds compared in lower case. Empty otherwise.
[[nodiscard]] QString cashInPath(const SessionCashTransaction& line);
// "/grns/<id>" for a goods received note with a non-empty id.
[[nodiscard]] QString cashOutPath(const SessionCashOut& line);
[[nodiscard]] SessionLine cashIn(const SessionCashTransaction& line, const QString& currencyCode);
[[nodiscard]] SessionLine cashOut(const SessionCashOut& line, const QString& currencyCode);

}  // namespace sessionLines

class SessionLineModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void setLines(QList<SessionLine> lines);
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] const SessionLine& at(int row) const { return m_lines.at(row); }

 private:
  QList<SessionLine> m_lines;
};

class SessionLineDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kRowHeight = 58;

  SessionLineDelegate(const SessionLineModel* model, bool isDark, QObject* parent);
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const SessionLineModel* m_model;
  bool m_dark;
};
