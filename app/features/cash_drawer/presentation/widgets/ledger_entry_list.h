#pragma once

// The ledger entries of the safe and of a bank statement as one painted list
// (fixed row height, as tall as its rows, inside the page's scrolling): a card
// per entry with its direction (in: a green arrow down and left; out: a red
// arrow up and right), its description and journal reference, its Sri Lanka
// time and the signed amount. An entry that leads to its document (a goods
// received note, an invoice, a repair job) carries a chevron and opens it by a
// click, Return or Space.

#include "features/cash_drawer/data/models/safe_transaction_model.h"
#include "features/cash_drawer/presentation/widgets/drawer_list_model.h"

#include "core/widgets/fit_list_view.h"

#include <QString>

#include <functional>

// Whose entries: the safe's rows read "DR: SAFE" or "CR: SAFE" under the
// amount; a statement's carry "DEPOSIT" or "WITHDRAWAL" tags and their poster.
enum class LedgerSide { safe, bank };

class LedgerEntryListModel : public DrawerListModel<SafeTransactionModel> {
 public:
  LedgerEntryListModel(LedgerSide side, QObject* parent) : DrawerListModel(parent), m_side(side) {}
  void setEntries(QList<SafeTransactionModel> entries, QString currencyCode) {
    setRows(std::move(entries), std::move(currencyCode));
  }
  [[nodiscard]] LedgerSide side() const { return m_side; }
  // DisplayRole and AccessibleTextRole: the row's texts in reading order.
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  // What a row shows.
  [[nodiscard]] QString descriptionOf(const SafeTransactionModel& entry) const;
  [[nodiscard]] QString timeLineOf(const SafeTransactionModel& entry) const;
  [[nodiscard]] QString amountOf(const SafeTransactionModel& entry) const;

 private:
  LedgerSide m_side;
};

class LedgerEntryList : public FitListView {
 public:
  static constexpr int kSafeRowHeight = 80;   // an 8 px gap included
  static constexpr int kBankRowHeight = 110;  // a 10 px gap included

  LedgerEntryList(LedgerSide side, bool isDark, std::function<void(const QString& route)> openRoute,
                  QWidget* parent = nullptr);

  void setEntries(QList<SafeTransactionModel> entries, QString currencyCode);
  [[nodiscard]] LedgerEntryListModel* entryModel() const { return m_model; }

 private:
  LedgerEntryListModel* m_model;
};
