#pragma once

// "Add Bank Account" and "Edit Bank Account": nickname, bank name, account
// number (each required) and the opening balance (empty, or a finite number of
// 0 or more) in the account's currency (a new account: the business currency).
// The dialog saves through the shared holder and closes only when the back end
// took the change; a refusal keeps everything typed and shows the reason. An edit
// sends the opening balance only when the user changed it, so a rename never
// rewrites the ledger's balance.

#include "features/cash_drawer/data/models/cash_account_model.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class AppButton;
class CustomTextField;
class Form;
class SheetNotice;

class BankAccountFormDialog : public SurfacePanel {
 public:
  // `account` none: a new account in `currency`; else that account, edited.
  BankAccountFormDialog(ProviderContainer& container, std::optional<BankAccountModel> account, QString currency,
                        bool isDark);

  // Opens the dialog and completes with true once a change was saved.
  static QCoro::Task<bool> show(QWidget* context, ProviderContainer& container, std::optional<BankAccountModel> account,
                                QString currency);

  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomTextField* bankField() const { return m_bank; }
  [[nodiscard]] CustomTextField* numberField() const { return m_number; }
  [[nodiscard]] CustomTextField* balanceField() const { return m_balance; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] SheetNotice* notice() const { return m_notice; }
  // The opening balance as the field reads: none for an empty field.
  [[nodiscard]] static std::optional<double> balanceOf(const QString& text);
  // The balance field's check: "Enter a valid non-negative amount" or none.
  [[nodiscard]] static std::optional<QString> balanceMessage(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> save(QPointer<BankAccountFormDialog> self);
  CustomTextField* addField(const QString& label, const QString& hint, const QString& text, bool required);

  ProviderContainer& m_container;
  std::optional<BankAccountModel> m_account;
  QString m_currency;
  bool m_dark;
  QString m_initialBalance;
  bool m_saving = false;
  Form* m_form = nullptr;
  CustomTextField* m_name = nullptr;
  CustomTextField* m_bank = nullptr;
  CustomTextField* m_number = nullptr;
  CustomTextField* m_balance = nullptr;
  SheetNotice* m_notice = nullptr;
  AppButton* m_save = nullptr;
};
