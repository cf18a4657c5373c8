#pragma once

// "CASH-IN TRANSACTIONS": every cash receipt of the session on a painted list,
// with chips by kind ("All", "Invoices", "Repairs", "POS", "Top-ups", each with
// its count of lines of exactly that kind; the filter itself compares the kind
// in lower case). The chosen chip stays while the card does, across reloads.
// An invoice or repair line with a document id opens that document.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppFilterChip;
class FitListView;
class QLabel;
class SessionLineModel;

class SessionCashInTransactionsCard : public QWidget {
 public:
  using Open = std::function<void(const QString& path)>;

  SessionCashInTransactionsCard(const CashDrawerSessionDetail& detail, const QString& currencyCode, bool isDark,
                                Open onOpen, QWidget* parent = nullptr);

  // A reloaded record: the chips recount, the chosen filter stays.
  void setDetail(const CashDrawerSessionDetail& detail, const QString& currencyCode);
  // "ALL", "INVOICE", "REPAIR", "POS" or "TOPUP".
  void setFilter(const QString& key);
  [[nodiscard]] const QString& filter() const { return m_filter; }

  // The lines a filter keeps, in their order.
  [[nodiscard]] static QList<SessionCashTransaction> filtered(const QList<SessionCashTransaction>& lines,
                                                              const QString& key);

  [[nodiscard]] AppFilterChip* chip(const QString& key) const;
  [[nodiscard]] FitListView* list() const { return m_list; }
  [[nodiscard]] SessionLineModel* model() const { return m_model; }
  [[nodiscard]] QLabel* header() const { return m_header; }
  [[nodiscard]] QLabel* emptyText() const { return m_empty; }

 private:
  void render();

  QList<SessionCashTransaction> m_lines;
  QString m_code;
  QString m_filter = QStringLiteral("ALL");
  Open m_open;
  QLabel* m_header = nullptr;
  QLabel* m_total = nullptr;
  QList<AppFilterChip*> m_chips;
  QStringList m_keys;
  FitListView* m_list = nullptr;
  SessionLineModel* m_model = nullptr;
  QLabel* m_empty = nullptr;
};
