#pragma once

// The submission of a goods received note: how it was or will be paid
// ("Payment Source": supplier credit, the POS cash drawer, the cash safe, a bank
// transfer with its paying account, or a cheque), the payout and optional notes.
// The payout of a source other than credit is empty (0) or a number from 0 to
// the note's total; anything else keeps the dialog open with its message in red
// under the field. The dialog answers the settlement to send, or nothing when
// it is closed ("Cancel", a click outside, Escape).

#include "features/grn/presentation/utils/grn_detail_rules.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <optional>

template <class T>
class CustomDropdownField;
class CustomTextField;
class GrnBankAccountField;
class QLabel;
class QPushButton;

struct GrnSubmission {
  GrnDetailRules::Settlement settlement;
  QString notes;  // trimmed, also when empty
};

class GrnSubmitDialog : public SurfacePanel {
 public:
  GrnSubmitDialog(ProviderContainer& container, const GrnModel& grn, const QString& currencySymbol,
                  bool finalizeDirectly, bool isDark);

  [[nodiscard]] static QString titleFor(bool finalizeDirectly);

  void chooseSource(GrnDetailRules::PaymentSource source);
  [[nodiscard]] GrnDetailRules::PaymentSource source() const { return m_source; }
  // Checks the payout; the submission, or none with its message shown.
  [[nodiscard]] std::optional<GrnSubmission> submission();

  [[nodiscard]] CustomDropdownField<QString>* sourceField() const { return m_sourceField; }
  [[nodiscard]] CustomTextField* amountField() const { return m_amount; }
  [[nodiscard]] QLabel* hintLabel() const { return m_hint; }
  [[nodiscard]] GrnBankAccountField* bankField() const { return m_bank; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] QPushButton* submitButton() const { return m_submit; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

  static QCoro::Task<std::optional<GrnSubmission>> show(QWidget* context, ProviderContainer& container, GrnModel grn,
                                                        QString currencySymbol, bool finalizeDirectly);

 private:
  void refresh();
  void confirm();

  double m_total;
  GrnDetailRules::PaymentSource m_source;
  CustomDropdownField<QString>* m_sourceField = nullptr;
  CustomTextField* m_amount = nullptr;
  QLabel* m_hint = nullptr;
  GrnBankAccountField* m_bank = nullptr;
  CustomTextField* m_notes = nullptr;
  QPushButton* m_submit = nullptr;
  QPushButton* m_cancel = nullptr;
};
