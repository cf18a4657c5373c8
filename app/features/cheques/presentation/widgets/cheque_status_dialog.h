#pragma once

// The confirmation of a status change: the question, for a deposit or a
// clearing the target bank account (or the notice that there is none) and what
// the change books, for a bounce the warning and the reason, always the remark.
// "Confirm" checks the reason and the account (a toast, the dialog stays) and
// closes with the change; "Cancel", Escape or a click outside close with none.

#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/cheques/domain/repositories/cheque_repository.h"
#include "features/cheques/presentation/utils/cheque_actions.h"

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

class ChequeStatusDialog : public SurfacePanel {
  Q_OBJECT

 public:
  // `accounts` are the active bank accounts; a preselected id that is not
  // among them is offered as one more row, labelled by its id.
  ChequeStatusDialog(const ChequeModel& cheque, const ChequeAction& action, QList<BankAccountModel> accounts,
                     std::optional<QString> preselected, const QString& currencyCode, bool isDark);

  // Opens it over the context's page; the change to send, or none.
  static QCoro::Task<std::optional<ChequeStatusChange>> ask(QWidget* context, ChequeModel cheque, ChequeAction action,
                                                            QList<BankAccountModel> accounts,
                                                            std::optional<QString> preselected, QString currencyCode);

  [[nodiscard]] QComboBox* accountPicker() const { return m_accounts; }
  [[nodiscard]] QLineEdit* reasonField() const { return m_reason; }
  [[nodiscard]] QLineEdit* remarkField() const { return m_remark; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

 private:
  void confirm();

  ChequeModel m_cheque;
  ChequeAction m_action;
  QComboBox* m_accounts = nullptr;
  QLineEdit* m_reason = nullptr;
  QLineEdit* m_remark = nullptr;
  QPushButton* m_confirm = nullptr;
  QPushButton* m_cancel = nullptr;
};
