#pragma once

// The day's drawer transactions on the cash drawer tab: receipts of invoices,
// repairs and sales, returns, expenses, supplier payouts, safe drops and float
// top-ups, as a painted list (one row per transaction, fixed row height, as
// tall as its rows). Owners and administrators see every transaction of the
// branch's day; everyone else only those they recorded themselves. A row of an
// invoice, repair job or goods received note opens that document.

#include "features/auth/data/models/user_model.h"
#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/presentation/widgets/drawer_list_model.h"

#include "core/widgets/line_icons.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class FitListView;
class QLabel;

// How one transaction is shown.
struct DrawerTransactionLook {
  QString title;
  LineIcon icon = LineIcon::document;
  QColor color;  // invalid: the normal text colour
  QStringList tags;
  QList<QColor> tagColors;
  QColor amountColor;  // invalid: the normal text colour
  // "/invoices/ID", "/repairs/ID", "/grns/ID"; empty: the row ignores taps.
  QString route;
};

class DrawerTransactionListModel : public DrawerListModel<DrawerTransactionModel> {
 public:
  enum Role { TransactionRole = Qt::UserRole + 1 };
  using DrawerListModel::DrawerListModel;

  void setTransactions(QList<DrawerTransactionModel> transactions, QString currencySymbol) {
    setRows(std::move(transactions), std::move(currencySymbol));
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
};

class DrawerTransactionsCard : public QWidget {
 public:
  static constexpr int kRowHeight = 76;

  // `openRoute` pushes a document's page over the tab.
  DrawerTransactionsCard(TodayDrawerModel data, std::optional<UserModel> user, bool isOwnerOrAdmin,
                         QString currencySymbol, bool isDark, std::function<void(const QString&)> openRoute,
                         QWidget* parent = nullptr);

  // The transactions shown: all for owners and administrators; otherwise those
  // whose recorder, trimmed and lower-cased, is the user's full name or e-mail
  // (each trimmed and lower-cased, each only when not empty). A recorder that
  // merely contains the name ("JOANNE" for "Ann") is someone else.
  [[nodiscard]] static QList<DrawerTransactionModel> visibleTransactions(const QList<DrawerTransactionModel>& all,
                                                                         const std::optional<UserModel>& user,
                                                                         bool isOwnerOrAdmin);
  [[nodiscard]] static DrawerTransactionLook lookOf(const DrawerTransactionModel& transaction, bool isDark);

  [[nodiscard]] QLabel* header() const { return m_header; }
  [[nodiscard]] QLabel* emptyLabel() const { return m_empty; }
  [[nodiscard]] FitListView* view() const { return m_view; }
  [[nodiscard]] DrawerTransactionListModel* model() const { return m_model; }

 private:
  std::function<void(const QString&)> m_openRoute;
  QLabel* m_header = nullptr;
  QLabel* m_empty = nullptr;
  FitListView* m_view = nullptr;
  DrawerTransactionListModel* m_model = nullptr;
  bool m_dark;
};
