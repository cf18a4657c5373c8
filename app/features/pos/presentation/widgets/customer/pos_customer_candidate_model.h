#pragma once

// The one list model of the customers a cart may take: the cached customers
// (posCustomerSourceProvider) merged with the directory's page (customerProvider),
// filtered by the search text on every keystroke. It merges again when either
// source changes and repaints the selection mark when the cart's customer
// changes. The suggestion list and the picker sheet both show it.

#include "features/pos/domain/services/pos_customer_candidates.h"

#include "core/providers/provider.h"

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

class PosCustomerCandidateModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    SubtitleRole = Qt::UserRole + 1,  // the phone line, empty when none
    SelectedRole,                     // the cart's customer
    ServerIdRole,
  };

  PosCustomerCandidateModel(ProviderContainer& container, QObject* parent = nullptr);
  ~PosCustomerCandidateModel() override;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  // Filters the rows by the text (trimmed and lower-cased for matching).
  void setSearch(const QString& text);
  [[nodiscard]] const QString& search() const { return m_search; }
  [[nodiscard]] PosCustomer customerAt(int row) const;
  // The candidate's names in row order.
  [[nodiscard]] QStringList names() const;
  // Merges the two sources again (also done on their change signals).
  void rebuild();

 private:
  void refilter();

  ProviderContainer& m_container;
  Subscription m_sourceSub;
  Subscription m_directorySub;
  Subscription m_cartSub;
  pos_customers::CandidateList m_list;
  std::vector<int> m_rows;
  QString m_search;
  QString m_selectedId;
};
