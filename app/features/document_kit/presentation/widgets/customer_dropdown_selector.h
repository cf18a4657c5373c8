#pragma once

// The customer field of the document forms: a card with a search field; while
// the field has the focus, the shared customer list floats below the card.
// Typing searches the back end (every change, the latest answer wins), a row
// picks a customer, "Add New Client" opens the customer form and takes the
// client it creates, "Clear" drops the choice. The picker holds no customer of
// its own: the form owns the choice and passes it in again.

#include "features/customers/data/models/customer_model.h"

#include "core/providers/provider.h"
#include "core/widgets/anchored_floating_list.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

class CustomerPickListModel;
class IconView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class CustomerDropdownSelector : public QFrame {
  Q_OBJECT

 public:
  using OnSelected = std::function<void(const std::optional<CustomerModel>&)>;
  CustomerDropdownSelector(ProviderContainer& container, std::optional<CustomerModel> selectedCustomer,
                           OnSelected onCustomerSelected, QWidget* parent = nullptr);
  ~CustomerDropdownSelector() override;

  // The form's choice, passed in again: another customer (by id) rewrites the
  // field; the same one leaves the typed text alone.
  void setSelectedCustomer(const std::optional<CustomerModel>& customer);

  [[nodiscard]] QLineEdit* searchField() const { return m_search; }
  [[nodiscard]] QPushButton* clearLink() const { return m_clear; }
  [[nodiscard]] QLabel* headerLabel() const { return m_header; }
  [[nodiscard]] QLabel* phoneLabel() const { return m_phone; }
  [[nodiscard]] AnchoredFloatingList* floatingList() const { return m_list.data(); }
  [[nodiscard]] QPushButton* addNewClientRow() const { return m_addRow.data(); }
  [[nodiscard]] QLabel* listStateText() const { return m_stateText.data(); }
  // The rows the floating list shows (customer names, in order).
  [[nodiscard]] QStringList shownNames() const;
  // A tap on row `row` of the floating list.
  void pickRow(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QCoro::Task<> addNewClient(QPointer<CustomerDropdownSelector> self);
  void showList();
  void hideList();
  void refreshList();
  void refreshCard();
  void fetch(const QString& search);

  ProviderContainer& m_container;
  std::optional<CustomerModel> m_selected;
  OnSelected m_onSelected;
  bool m_dark = false;
  Subscription m_customers;
  CustomerPickListModel* m_model = nullptr;
  IconView* m_icon = nullptr;
  QLabel* m_header = nullptr;
  QPushButton* m_clear = nullptr;
  QLineEdit* m_search = nullptr;
  QLabel* m_phone = nullptr;
  QTimer* m_hideTimer = nullptr;
  QTimer* m_overlayCheck = nullptr;
  QPointer<AnchoredFloatingList> m_list;
  QPointer<QPushButton> m_addRow;
  QPointer<QWidget> m_spinner;
  QPointer<QLabel> m_stateText;
};
