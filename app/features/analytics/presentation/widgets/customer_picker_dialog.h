#pragma once

// The dialog in which the finance hub narrows its figures to one customer or
// goes back to all customers. It searches the customers it is given, on the
// device: a record is listed when its name or e-mail, in lower case, holds the
// query (trimmed, lower case; three letters at least, 400 ms after the last
// key). "All Customers" always comes first; the current choice is marked. Up and
// Down move through the rows from the search field, Return picks; the action
// runs, then the dialog closes. Dismissed, it calls nothing.

#include "features/customers/data/models/customer_model.h"

#include "core/widgets/panel_parts.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppSearchBar;
class Clock;
class QLabel;
class QListView;

// The rows of the dialog: "All Customers" and the customers the query keeps,
// in the order given. The lowered name and e-mail of each are made once.
class CustomerPickerModel : public QAbstractListModel {
 public:
  enum Role { NameRole = Qt::UserRole + 1, EmailRole, InitialRole, MarkedRole, AllRole };

  CustomerPickerModel(QList<CustomerModel> customers, std::optional<QString> selectedId, QObject* parent = nullptr);

  // Keeps the records that match (an empty query keeps every one).
  void setQuery(const QString& query);
  [[nodiscard]] const QString& query() const { return m_query; }
  // Customers listed now (without the "All Customers" row).
  [[nodiscard]] int matchCount() const { return int(m_rows.size()); }
  // The id of a row; none for "All Customers".
  [[nodiscard]] std::optional<QString> idAt(int row) const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<CustomerModel> m_customers;
  std::vector<QString> m_keys;  // lowered name, a newline, lowered e-mail
  std::optional<QString> m_selected;
  std::vector<int> m_rows;
  QString m_query;
};

struct CustomerPickerOptions {
  CustomerPickerOptions() {}
  bool isDark = false;
  QList<CustomerModel> customers;
  std::optional<QString> selectedId;
  std::function<void(std::optional<QString>)> onSelected;
  std::shared_ptr<Clock> clock;  // the search's pause; none: the steady clock
};
static_assert(!std::is_aggregate_v<CustomerPickerOptions>);

class CustomerPickerDialog : public SurfacePanel {
 public:
  explicit CustomerPickerDialog(CustomerPickerOptions options, QWidget* parent = nullptr);

  // Opens the dialog over `context` and completes when it closes.
  static QCoro::Task<> open(QWidget* context, CustomerPickerOptions options);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* list() const { return m_list; }
  [[nodiscard]] CustomerPickerModel* model() const { return m_model; }
  [[nodiscard]] QLabel* emptyLabel() const { return m_empty; }
  // Picks a row as a click would.
  void pick(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void searched(const QString& text);

  CustomerPickerOptions m_options;
  AppSearchBar* m_search;
  QListView* m_list;
  CustomerPickerModel* m_model;
  QLabel* m_empty;
};
