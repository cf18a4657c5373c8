#pragma once

// The sheet in which a cashier pays a small expense straight out of the till
// during an open shift: the cash the till holds and what remains after the
// payout, the category, amount, recipient and reason. A payout above the till's
// cash cannot be recorded (worked in whole cents, so an exact payout is allowed).
// The payout goes to the drawer holder as an expense of the shift.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QShowEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

struct PettyCashCategoryOption {
  QString code;
  QString label;
  LineIcon icon;
};

// What the sheet is opened with.
struct PettyCashArgs {
  PettyCashArgs() {}  // not an aggregate: passed to a coroutine

  QString currencySymbol;
  QString locationId;
  QString shiftId;
  int shiftNumber = 0;
  double availableTillCash = 0;
};

class PettyCashDialog {
 public:
  // True when a payout was recorded; none when the sheet was closed otherwise.
  static QCoro::Task<std::optional<bool>> show(QWidget* context, ProviderContainer& container, PettyCashArgs args);
  [[nodiscard]] static const QList<PettyCashCategoryOption>& categories();
};

class PettyCashDialogState : public SurfacePanel {
 public:
  PettyCashDialogState(ProviderContainer& container, PettyCashArgs args, bool isDark);

  [[nodiscard]] qint64 enteredCents() const { return m_enteredCents; }
  [[nodiscard]] bool isOverAvailableCash() const;
  [[nodiscard]] qint64 remainingTillCashCents() const;
  [[nodiscard]] const QString& selectedCategory() const { return m_category; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  [[nodiscard]] QLabel* availableLabel() const { return m_available; }
  [[nodiscard]] QLabel* remainingLabel() const { return m_remaining; }
  [[nodiscard]] QLabel* warningLabel() const { return m_warning; }
  [[nodiscard]] QLabel* subtitleLabel() const { return m_subtitle; }
  [[nodiscard]] QLabel* amountHeading() const { return m_amountHeading; }
  [[nodiscard]] QLineEdit* amountField() const { return m_amount; }
  [[nodiscard]] QLineEdit* recipientField() const { return m_recipient; }
  [[nodiscard]] QPlainTextEdit* reasonField() const { return m_reason; }
  [[nodiscard]] QLabel* amountError() const { return m_amountError; }
  [[nodiscard]] QLabel* reasonError() const { return m_reasonError; }
  [[nodiscard]] QPushButton* chip(const QString& code) const;
  [[nodiscard]] QPushButton* recordButton() const { return m_record; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> submitExpense(QPointer<PettyCashDialogState> self, ProviderContainer* container);
  void onAmountChanged();
  [[nodiscard]] bool validate();
  void render();

  ProviderContainer& m_container;
  PettyCashArgs m_args;
  bool m_dark;
  QString m_category = QStringLiteral("OTHER");
  bool m_submitting = false;
  qint64 m_enteredCents = 0;
  QWidget* m_cashBox = nullptr;
  QLabel* m_subtitle = nullptr;
  QLabel* m_available = nullptr;
  QLabel* m_remaining = nullptr;
  QLabel* m_warning = nullptr;
  QLabel* m_amountHeading = nullptr;
  QList<QPushButton*> m_chips;
  QLineEdit* m_amount = nullptr;
  QLineEdit* m_recipient = nullptr;
  QPlainTextEdit* m_reason = nullptr;
  QLabel* m_amountError = nullptr;
  QLabel* m_reasonError = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_record = nullptr;
  QPushButton* m_close = nullptr;
};
