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

#include <functional>
#include <optional>
#include <vector>

class FitListView;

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

// The rows of a list, each made when it is first asked for (a paint, an
// activation, assistive technology): a list of thousands shows a screenful
// without writing every amount and time.
class SessionLineModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // Rows 0 to count - 1, row r made by make(r).
  void setSource(int count, std::function<SessionLine(int row)> make);
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] const SessionLine& at(int row) const;

 private:
  int m_count = 0;
  std::function<SessionLine(int)> m_make;
  mutable std::vector<std::optional<SessionLine>> m_made;
};

// The painted list of the model's lines, named for assistive technology; a
// click, Return or Space on a linked row opens its document.
FitListView* sessionLineView(SessionLineModel* model, const QString& name, bool isDark, QWidget* parent,
                             std::function<void(const QString& path)> onOpen);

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
