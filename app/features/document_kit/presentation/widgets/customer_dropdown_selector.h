#pragma once

// The customer field of the document forms: a card around the pickers
// library's client picker. Typing searches the back end (the picker's one
// debounce, the latest answer wins); Down, Up and Return pick from the list by
// keyboard, Escape closes it, a click picks the row under the pointer. "Add New
// Client" under the results opens the customer form and takes the client it
// creates, "Clear" drops the choice. The card holds no customer of its own: the
// form owns the choice and passes it in again.

#include "features/customers/data/models/customer_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

template <class T>
class SearchPicker;
class AnchoredFloatingList;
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

  [[nodiscard]] SearchPicker<CustomerModel>* picker() const { return m_picker; }
  [[nodiscard]] QLineEdit* searchField() const;
  [[nodiscard]] QPushButton* clearLink() const { return m_clear; }
  [[nodiscard]] QLabel* headerLabel() const { return m_header; }
  [[nodiscard]] QLabel* phoneLabel() const { return m_phone; }
  // The picker's list while it floats under the card.
  [[nodiscard]] AnchoredFloatingList* floatingList() const;
  // The clients the list shows (names, in order), without the rows under them.
  [[nodiscard]] QStringList shownNames() const;
  // The row of the list with the text ("Add New Client", "No clients found"),
  // -1 when none shows.
  [[nodiscard]] int rowWithText(const QString& text) const;
  // A tap on row `row` of the list.
  void pickRow(int row);

 private:
  static QCoro::Task<> addNewClient(QPointer<CustomerDropdownSelector> self);
  void picked(const CustomerModel& customer);
  void refreshCard();

  ProviderContainer& m_container;
  std::optional<CustomerModel> m_selected;
  OnSelected m_onSelected;
  bool m_dark = false;
  IconView* m_icon = nullptr;
  QLabel* m_header = nullptr;
  QPushButton* m_clear = nullptr;
  SearchPicker<CustomerModel>* m_picker = nullptr;
  QLabel* m_phone = nullptr;
  QTimer* m_overlayCheck = nullptr;
};
