#pragma once

// The sheet in which the owner adds cash to the branch's safe: owner capital, or
// a withdrawal from one of the active bank accounts (never above its balance).
// The amount must be a finite number above zero; the quick chips add round sums.
// A confirmation comes first; the deposit then goes through the shared holder,
// and a success closes the sheet, runs the opener's callback and says so in a
// green snack bar. A refusal before sending (no account, an archived one) is an
// amber snack bar, a failure a red one; both also show in the sheet, which keeps
// what was typed.

#include "features/cash_drawer/presentation/widgets/safe_sheet.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QPointer>

class AppFilterChip;

class SafeDepositDialog : public SafeSheet {
 public:
  static inline const QString kOwnerCapital = QStringLiteral("OWNER_CAPITAL");
  static inline const QString kBankWithdrawal = QStringLiteral("BANK_WITHDRAWAL");
  static constexpr int kQuickAmounts[5] = {5000, 10000, 25000, 50000, 100000};

  SafeDepositDialog(ProviderContainer& container, SafeSheetArgs args, bool isDark);

  // Opens the sheet over the page and completes when it closes.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, SafeSheetArgs args);

  [[nodiscard]] const QString& source() const { return m_source; }
  void chooseSource(const QString& source);
  [[nodiscard]] QAbstractButton* sourceButton(const QString& source) const;
  [[nodiscard]] AppFilterChip* quickChip(int amount) const;
  // What a quick chip writes: the field's number (0 when none) plus the chip's
  // amount, rounded to a whole number.
  [[nodiscard]] static QString quickSum(const QString& fieldText, int amount);
  // The amount field's message for the text, none when it passes.
  [[nodiscard]] std::optional<QString> amountMessage(const QString& text) const;

 protected:
  void render() override;
  [[nodiscard]] bool canSubmit() const override;

 private:
  static QCoro::Task<> submit(QPointer<SafeDepositDialog> self);

  QString m_source = kOwnerCapital;
  QList<QAbstractButton*> m_sources;
  QList<AppFilterChip*> m_chips;
};
