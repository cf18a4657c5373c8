#pragma once

// "DEFERRED TRANSACTIONS & AGING": payments received on the day for invoices and
// repair jobs issued earlier, as a painted list (fixed row height, as tall as
// its rows) with their lateness, the average lateness and their total. A row
// opens its document.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/presentation/widgets/drawer_list_model.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>

class FitListView;
class QLabel;

class DeferredTransactionListModel : public DrawerListModel<DeferredTransactionModel> {
 public:
  using DrawerListModel::DrawerListModel;
  void setEntries(QList<DeferredTransactionModel> entries, QString currencySymbol) {
    setRows(std::move(entries), std::move(currencySymbol));
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
};

class DeferredTransactionList : public QWidget {
 public:
  static constexpr int kRowHeight = 74;

  DeferredTransactionList(QList<DeferredTransactionModel> deferredTransactions, QString currencySymbol, bool isDark,
                          std::function<void(const QString&)> openRoute, QWidget* parent = nullptr);

  // The mean of the days late, rounded half up: 10 and 15 give 13.
  [[nodiscard]] static int averageDaysLate(const QList<DeferredTransactionModel>& entries);
  // The document number, else "REPAIR" or "INVOICE" by type.
  [[nodiscard]] static QString titleOf(const DeferredTransactionModel& entry);
  // "/repairs/ID" for a repair, "/invoices/ID" for anything else.
  [[nodiscard]] static QString routeOf(const DeferredTransactionModel& entry);
  // "Issued: May 02, 2025" or "Issued: N/A".
  [[nodiscard]] static QString issuedText(const DeferredTransactionModel& entry);

  [[nodiscard]] QLabel* averageTag() const { return m_average; }
  [[nodiscard]] QLabel* totalLabel() const { return m_total; }
  [[nodiscard]] FitListView* view() const { return m_view; }

 private:
  QLabel* m_average = nullptr;
  QLabel* m_total = nullptr;
  FitListView* m_view = nullptr;
  DeferredTransactionListModel* m_model = nullptr;
};
