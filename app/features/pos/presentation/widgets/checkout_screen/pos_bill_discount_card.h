#pragma once

// One discount on the whole bill, a fixed amount or a percentage of the
// subtotal, with five preset percentages. The card keeps no discount of its
// own: every change goes to the cart at once and the card reads the result
// back. It never rewrites the field while the cashier is typing in it.

#include "features/pos/presentation/widgets/checkout_screen/money_formatter.h"

#include "core/providers/provider.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class IconView;
class QAbstractButton;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
struct CartState;

// The part of the cart the card follows; the card redraws only when it changes.
// A value that is not a number equals nothing (not even itself).
struct CartDiscountState {
  double orderDiscount = 0.0;
  double discountPercent = 0.0;
  double discountAmount = 0.0;
  double subtotal = 0.0;

  [[nodiscard]] static CartDiscountState of(const CartState& cart);

  friend bool operator==(const CartDiscountState& a, const CartDiscountState& b) {
    return a.orderDiscount == b.orderDiscount && a.discountPercent == b.discountPercent &&
           a.discountAmount == b.discountAmount && a.subtotal == b.subtotal;
  }
  friend size_t qHash(const CartDiscountState& s, size_t seed = 0) {
    return qHashMulti(seed, s.orderDiscount, s.discountPercent, s.discountAmount, s.subtotal);
  }
};

class PosBillDiscountCard final : public QFrame {
 public:
  PosBillDiscountCard(ProviderContainer& container, QString currencySymbol, MoneyFormatter formatMoney,
                      QWidget* parent = nullptr);
  ~PosBillDiscountCard() override;

  // The business currency changed.
  void setCurrency(QString currencySymbol, MoneyFormatter formatMoney);
  // Mode switch and field side by side (short windows) or one above the other.
  void setCompact(bool compact);

  // Registered as the point of sale's discount focus target while the card lives.
  [[nodiscard]] QLineEdit* field() const;
  [[nodiscard]] bool percentMode() const;
  [[nodiscard]] QAbstractButton* fixedModeButton() const;
  [[nodiscard]] QAbstractButton* percentModeButton() const;
  // 5, 10, 15, 20, 25; nullptr otherwise.
  [[nodiscard]] QAbstractButton* presetChip(int percent) const;
  // The red "Clear" chip (hidden unless a discount applies).
  [[nodiscard]] QAbstractButton* clearChip() const;
  // The amber header chip's text, empty when hidden.
  [[nodiscard]] QString appliedChipText() const;
  // The capped or saving note, empty when none.
  [[nodiscard]] QString noteText() const;

  // Numbers written into the field: 10, 12.50.
  [[nodiscard]] static QString fieldText(double value);
  // A field text as a number: trimmed; anything that is not a finite number is 0.
  [[nodiscard]] static double readField(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A card made before it is placed takes the theme of where it is shown.
  void showEvent(QShowEvent* event) override;

 private:
  void applyDiscountFromInput();
  void clearField();
  void toggleDiscountMode(bool percent);
  void selectPresetDiscountPercent(int percent);
  void onCartChanged();
  // Brings the field in line with the cart (only while it is not focused) and
  // shows the current state.
  void redraw();
  // Shows the current state in the theme's colours; leaves the field alone.
  void showState();
  [[nodiscard]] const CartState& cart() const;

  ProviderContainer& m_container;
  QString m_symbol;
  MoneyFormatter m_formatMoney;
  bool m_percent = false;
  bool m_compact = false;
  CartDiscountState m_slice{};
  Subscription m_cartSub;

  QLabel* m_title = nullptr;
  QLabel* m_keyBadge = nullptr;
  QLabel* m_appliedChip = nullptr;
  QPushButton* m_fixedButton = nullptr;
  QPushButton* m_percentButton = nullptr;
  QWidget* m_modeSwitch = nullptr;
  QBoxLayout* m_inputs = nullptr;
  QWidget* m_fieldBox = nullptr;
  QLabel* m_prefix = nullptr;
  QLineEdit* m_field = nullptr;
  QToolButton* m_clearButton = nullptr;
  QWidget* m_presetRow = nullptr;
  QList<QPair<int, QPushButton*>> m_presets{};
  QPushButton* m_clearChip = nullptr;
  QWidget* m_note = nullptr;
  QLabel* m_cappedIcon = nullptr;
  IconView* m_savingIcon = nullptr;
  QLabel* m_noteText = nullptr;
};
