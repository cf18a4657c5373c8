#pragma once

// What the safe's two sheets (adding cash, sending cash to a bank) are made of:
// the drag handle and header with its close button, the amount field with the
// safe's currency code before it, the notes, the bank choice over the shared
// holder's active accounts (a spinner while they load, an amber note when there
// are none), an inline notice, and the submit button. Each sheet loads the active
// accounts once it is on screen; it renders again on every change of the shared
// cash-account state.

#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"

#include "core/providers/provider.h"
#include "core/widgets/line_icon.h"
#include "core/widgets/panel_parts.h"

#include <QString>

#include <functional>
#include <optional>

class AppButton;
class CustomTextField;
class QLabel;
class QVBoxLayout;
template <class T>
class CustomDropdownField;

// What the safe screen opens a sheet with.
struct SafeSheetArgs {
  SafeSheetArgs() {}                         // not an aggregate: passed to a coroutine
  double balance = 0;                        // the safe's balance now
  QString currency = QStringLiteral("LKR");  // the safe's currency code
  std::function<void()> onDone;              // after a success (the screen's reload)
};

class SafeSheet : public SurfacePanel {
 public:
  [[nodiscard]] CustomTextField* amountField() const { return m_amount; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  // The bank choice, none while it is not offered (loading, no account).
  [[nodiscard]] CustomDropdownField<QString>* bankChoice() const { return m_bankChoice; }
  // The note standing in for the choice ("Loading bank accounts...", the amber
  // note), empty when the choice is offered.
  [[nodiscard]] QString bankAreaText() const;
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }
  [[nodiscard]] SheetNotice* notice() const { return m_notice; }
  [[nodiscard]] QWidget* closeButton() const { return m_close; }
  [[nodiscard]] const std::optional<QString>& chosenBankId() const { return m_chosenBankId; }
  // Chooses an account as the drop-down does.
  void chooseBank(const QString& id);

 protected:
  SafeSheet(ProviderContainer& container, SafeSheetArgs args, bool isDark, const QString& objectName);

  // The parts, in the order a sheet adds them.
  void addHeader(LineIcon icon, const QString& title, QWidget* trailing = nullptr);
  QLabel* addLine(const QString& text, bool strong = false);
  void addBankArea(const QString& heading, QString hint, QString emptyNote, QString requiredText,
                   std::function<QString(const BankAccountModel&)> itemText);
  void addAmountField(const QString& heading, std::function<std::optional<QString>(const QString&)> validator);
  void addNotesField(const QString& heading, const QString& hint);
  void addSubmit(const QString& label, std::function<void()> onSubmit);

  // Renders what depends on the shared state; sheets add their own parts.
  virtual void render();
  // Whether the submit button may be pressed now.
  [[nodiscard]] virtual bool canSubmit() const;
  // The chosen account among the active accounts of the shared state now.
  [[nodiscard]] std::optional<BankAccountModel> chosenActiveAccount() const;
  [[nodiscard]] const CashAccountState& cashState() const;
  [[nodiscard]] bool bankAreaShown() const { return m_bankAreaShown; }
  void setBankAreaShown(bool shown);
  // Runs the field checks (the amount, and the choice while it is offered) and
  // puts the keys on the first that fails.
  [[nodiscard]] bool validateFields();
  // The refusal or failure as a snack bar and in the sheet.
  void report(const QString& text, CashAccountParts::Outcome outcome);
  // The start of a submit: the notice cleared and the field checks run; false
  // (nothing to send) while a movement is out or a check fails.
  [[nodiscard]] bool readyToSubmit();
  // The chosen account among the active accounts now; none after an amber
  // refusal: `missingText` when nothing is chosen, or "unavailable or archived".
  [[nodiscard]] std::optional<BankAccountModel> chosenOrRefuse(const QString& missingText);
  // After an accepted movement: closes the sheet, runs the opener's callback,
  // shows the green snack bar and, when the refresh afterwards failed, a warning.
  void finishMovement(const QString& successText);
  // The trimmed notes, none when empty.
  [[nodiscard]] std::optional<QString> trimmedNotes() const;
  // The branch the sheet sends for: the active branch's id, none when empty.
  [[nodiscard]] std::optional<QString> branchId() const;

  void showEvent(QShowEvent* event) override;

  ProviderContainer& m_container;
  SafeSheetArgs m_args;
  bool m_dark;
  QVBoxLayout* m_column = nullptr;

 private:
  void rebuildBankChoice();

  Subscription m_state;
  bool m_started = false;
  QWidget* m_scroll = nullptr;
  QWidget* m_body = nullptr;
  QWidget* m_close = nullptr;
  QWidget* m_bankArea = nullptr;
  QVBoxLayout* m_bankBox = nullptr;
  QLabel* m_bankNote = nullptr;
  CustomDropdownField<QString>* m_bankChoice = nullptr;
  QString m_bankSignature;
  bool m_bankAreaShown = true;
  QString m_bankHint;
  QString m_bankEmptyNote;
  QString m_bankRequired;
  std::function<QString(const BankAccountModel&)> m_itemText;
  std::optional<QString> m_chosenBankId;
  CustomTextField* m_amount = nullptr;
  CustomTextField* m_notes = nullptr;
  SheetNotice* m_notice = nullptr;
  AppButton* m_submit = nullptr;
  std::function<void()> m_onSubmit;
};
