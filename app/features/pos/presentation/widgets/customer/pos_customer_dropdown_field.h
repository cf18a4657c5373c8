#pragma once

// The cart's customer field: a person icon, the customer's name (and phone), or
// "Walk-in Customer (Default)", and a clear button once a customer is set.
// Keyboard focus (the focus ring's customer target) opens the suggestion list
// under the field, the kit's searchable picker over the cart's candidates: a
// search box, the walk-in row, the matching customers (at every key; Down, Up
// and Return choose, Escape closes the list and leaves the focus on the field),
// and quick add. A click opens the picker sheet (`useModalPicker`) or opens and
// closes the list. Choosing sets the cart's customer through CartNotifier.

#include "features/pos/domain/services/pos_customer_candidates.h"

#include "core/providers/provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AnchoredFloatingList;
class PosCustomerCandidateModel;
template <class T>
class SearchPicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class PosCustomerDropdownField final : public QWidget {
  Q_OBJECT

 public:
  // Where the suggestion list floats (it is at most SearchPickerBase::kMaxListHeight high).
  static constexpr int kListOffset = 38;
  static constexpr int kFallbackWidth = 360;
  static constexpr int kFocusCheckMs = 250;

  PosCustomerDropdownField(ProviderContainer& container, bool useModalPicker, QWidget* parent = nullptr);
  ~PosCustomerDropdownField() override;

  [[nodiscard]] QString text() const { return m_text; }
  [[nodiscard]] bool usesModalPicker() const { return m_useModalPicker; }
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }
  [[nodiscard]] bool isOverlayOpen() const;
  [[nodiscard]] AnchoredFloatingList* overlay() const;
  [[nodiscard]] QLineEdit* overlaySearch() const;
  [[nodiscard]] QPushButton* walkInRow() const;
  [[nodiscard]] QLabel* emptyText() const;
  [[nodiscard]] QPushButton* emptyQuickAdd() const;
  [[nodiscard]] QPushButton* footerQuickAdd() const;
  [[nodiscard]] PosCustomerCandidateModel* candidates() const { return m_model; }
  [[nodiscard]] QString searchText() const;
  [[nodiscard]] SearchPicker<PosCustomer>* picker() const { return m_picker; }

  void showOverlay();
  void hideOverlay();
  void updateOverlay();
  // Chooses the list row (none: the walk-in row).
  void chooseRow(int row);

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshText();
  void buildListRows();
  [[nodiscard]] bool pageIsOnTop() const;
  void dropFocus();
  void scheduleFocusCheck();
  void openQuickAdd(const QString& prefill);
  void refreshDirectory();

  ProviderContainer& m_container;
  bool m_useModalPicker;
  PosCustomerCandidateModel* m_model;
  Subscription m_cartSub;
  QString m_text;
  bool m_hasCustomer = false;
  bool m_asking = false;      // the picker is asking the candidates
  bool m_refocusing = false;  // the focus comes back after Escape: no list
  QPushButton* m_clear;
  QTimer* m_focusCheck;
  SearchPicker<PosCustomer>* m_picker;
  QPointer<QPushButton> m_walkIn;
  QPointer<QLabel> m_emptyText;
  QPointer<QPushButton> m_emptyQuickAdd;
  QPointer<QPushButton> m_footer;
};
