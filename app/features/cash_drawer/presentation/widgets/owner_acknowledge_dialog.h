#pragma once

// The sheet in which the owner counts the cash of one waiting handover and
// answers it: "ACCEPTED" (the cash is taken over) or "DISPUTED". The answer
// carries the counted amount; a count that differs from the declared amount by
// a cent or more needs a note. The count starts on the declared amount (shown
// with two decimals, counted as declared until it is typed over); the variance
// card and the note's label follow every keystroke. One answer is sent at a
// time; a failure keeps everything typed.

#include "features/cash_drawer/data/models/owner_handover_model.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class AppButton;
class CustomTextField;
class QLabel;
class VarianceIndicatorWidget;

class OwnerAcknowledgeDialog : public SurfacePanel {
 public:
  OwnerAcknowledgeDialog(ProviderContainer& container, QString currencySymbol, OwnerHandoverModel handover,
                         bool isDark);

  // Opens the sheet; true after an accepted answer, none when closed otherwise.
  static QCoro::Task<std::optional<bool>> show(QWidget* context, ProviderContainer& container, QString currencySymbol,
                                               OwnerHandoverModel handover);

  [[nodiscard]] double countedAmount() const { return m_counted; }
  [[nodiscard]] double variance() const { return m_counted - m_handover.amount; }
  // A cent or more either way.
  [[nodiscard]] bool hasDiscrepancy() const;
  [[nodiscard]] bool isBusy() const { return m_busy; }

  [[nodiscard]] CustomTextField* countField() const { return m_count; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] VarianceIndicatorWidget* varianceCard() const { return m_variance; }
  [[nodiscard]] AppButton* disputeButton() const { return m_dispute; }
  [[nodiscard]] AppButton* acceptButton() const { return m_accept; }
  // Sends the answer as its button does.
  void answer(const QString& status);

  // The count field's check: "Enter counted cash", "Invalid cash amount" or none.
  [[nodiscard]] static std::optional<QString> countMessage(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> send(QPointer<OwnerAcknowledgeDialog> self, QString status);
  void countChanged(const QString& text);
  void render();

  ProviderContainer& m_container;
  QString m_symbol;
  OwnerHandoverModel m_handover;
  bool m_dark;
  double m_counted;
  bool m_busy = false;
  CustomTextField* m_count = nullptr;
  CustomTextField* m_notes = nullptr;
  VarianceIndicatorWidget* m_variance = nullptr;
  AppButton* m_dispute = nullptr;
  AppButton* m_accept = nullptr;
};
