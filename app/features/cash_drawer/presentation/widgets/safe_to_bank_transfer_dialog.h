#pragma once

// The sheet in which the owner sends cash from the branch's safe to one of the
// active bank accounts: never more than the safe holds (the whole balance is
// allowed), a finite amount above zero. A confirmation comes first; the transfer
// then goes through the shared holder, and a success closes the sheet, runs the
// opener's callback and names the receiving account in a green snack bar.
// Refusals before sending and failures show as the deposit sheet's do.

#include "features/cash_drawer/presentation/widgets/safe_sheet.h"

#include <QCoroTask>
#include <QPointer>

class SafeToBankTransferDialog : public SafeSheet {
 public:
  SafeToBankTransferDialog(ProviderContainer& container, SafeSheetArgs args, bool isDark);

  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, SafeSheetArgs args);

  [[nodiscard]] std::optional<QString> amountMessage(const QString& text) const;

 protected:
  [[nodiscard]] bool canSubmit() const override;

 private:
  static QCoro::Task<> submit(QPointer<SafeToBankTransferDialog> self);
};
