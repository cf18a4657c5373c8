#pragma once

// The dialog in which a cashier counts the drawer's opening float and opens a
// shift: the business day it joins, a warning while another cashier's shift is
// open, the float handed over by the previous shift, the counted amount (typed
// or summed by the note counter) with its variance, and a note. It follows the
// drawer state and the business profile while open. An in-window overlay that a
// click outside does not close; its result is awaited.

#include "features/cash_drawer/presentation/providers/shift_start_dialog_args.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class ShiftStartDialog {
 public:
  // Completes with true only when a shift was started (the dialog then closed
  // itself); false for the close button, "Cancel" or Escape.
  static QCoro::Task<bool> show(QWidget* context, ProviderContainer& container, ShiftStartDialogArgs args);
};

// The dialog's content and state.
class ShiftStartDialogState : public SurfacePanel {
 public:
  ShiftStartDialogState(ProviderContainer& container, ShiftStartDialogArgs args, bool isDark);
  ~ShiftStartDialogState() override;

  // The seven notes counted, in this order.
  static const QStringList& denominations();
  // The counted-float text as an amount: blank gives 0, digits grouped by commas
  // ("1,500.50") are read with their grouping; none for anything else.
  [[nodiscard]] static std::optional<double> readAmount(const QString& text);

  [[nodiscard]] QString effectiveCurrencySymbol() const;
  [[nodiscard]] double effectiveSuggestedFloat() const;
  [[nodiscard]] std::optional<QJsonObject> effectiveLastClosedShift() const;
  // readAmount of the counted-float text, 0 when it is no amount.
  [[nodiscard]] double enteredAmount() const;
  [[nodiscard]] double openingVariance() const;

  // Sums the note counts into the counted-float text.
  void calculateFromDenominations();

  // What the dialog shows (for its users and tests).
  [[nodiscard]] QLineEdit* totalField() const { return m_total; }
  [[nodiscard]] QLineEdit* countField(const QString& denomination) const { return m_counts.value(denomination); }
  [[nodiscard]] QPlainTextEdit* notesField() const { return m_notes; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QPushButton* calculatorButton() const { return m_calculator; }
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }
  [[nodiscard]] QWidget* counterPanel() const { return m_counter; }
  [[nodiscard]] QLabel* varianceLabel() const { return m_variance; }
  [[nodiscard]] QLabel* otherShiftLabel() const { return m_otherShift; }
  [[nodiscard]] QLabel* businessDayLabel() const { return m_dayTitle; }
  [[nodiscard]] QLabel* floatHeading() const { return m_floatHeading; }
  [[nodiscard]] QLabel* floatAmountLabel() const { return m_floatAmount; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

 private:
  static QCoro::Task<> refreshAfterOpening(QPointer<ShiftStartDialogState> self, ProviderContainer* container,
                                           bool fetch, std::optional<QString> locationId);
  static QCoro::Task<> submit(QPointer<ShiftStartDialogState> self, ProviderContainer* container);
  [[nodiscard]] std::optional<QString> locationId() const;
  [[nodiscard]] std::optional<QJsonObject> otherActiveShift() const;
  void build();
  void rebuild();
  void setSubmitting(bool submitting);

  ProviderContainer& m_container;
  ShiftStartDialogArgs m_args;
  bool m_dark;
  bool m_submitting = false;
  Subscription m_drawerSubscription;
  Subscription m_businessSubscription;

  QPushButton* m_close = nullptr;
  QWidget* m_scroll = nullptr;
  QWidget* m_body = nullptr;
  QWidget* m_dayCard = nullptr;
  QLabel* m_dayTitle = nullptr;
  QLabel* m_dayText = nullptr;
  QWidget* m_otherShiftBox = nullptr;
  QLabel* m_otherShift = nullptr;
  QLabel* m_floatHeading = nullptr;
  QLabel* m_handedOverBy = nullptr;
  QLabel* m_floatAmount = nullptr;
  QLabel* m_totalLabel = nullptr;
  QLineEdit* m_total = nullptr;
  QPushButton* m_calculator = nullptr;
  QLabel* m_variance = nullptr;
  QWidget* m_counter = nullptr;
  QPushButton* m_clear = nullptr;
  QMap<QString, QLineEdit*> m_counts;
  QMap<QString, QLabel*> m_rowLabels;
  QMap<QString, QLabel*> m_rowAmounts;
  QPlainTextEdit* m_notes = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_confirm = nullptr;
};
