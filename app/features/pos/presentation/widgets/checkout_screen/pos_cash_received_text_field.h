#pragma once

// The cash received input of the payment panel: the currency symbol as a
// prefix, the amount in bold, then the "F4" badge and a clear button (or a
// keyboard mark while empty). Every edit by the cashier (typing, pasting,
// deleting) goes through CurrencyInputFormatter and is reported as the amount
// it reads as; texts written by the program are shown as given and reported
// as nothing.

#include "features/pos/presentation/widgets/checkout_screen/currency_input_formatter.h"

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;

class PosCashReceivedTextField final : public QWidget {
  Q_OBJECT

 public:
  explicit PosCashReceivedTextField(QString currencySymbol, QWidget* parent = nullptr);

  // The input; the only control of the tender that takes the focus.
  [[nodiscard]] QLineEdit* lineEdit() const { return m_edit; }
  // Writes a text from the program (the panel's amount text, the number pad):
  // no amountChanged is emitted.
  void setText(const QString& text);
  [[nodiscard]] QString text() const;
  void setCurrencySymbol(const QString& symbol);
  [[nodiscard]] QString currencySymbol() const { return m_symbol; }
  [[nodiscard]] QAbstractButton* clearButton() const { return m_clear; }
  // Whether the keyboard mark stands where the clear button goes (empty input).
  [[nodiscard]] bool showsKeyboardMark() const;

 signals:
  // Every edit by the user: the formatted text read as an amount (0 when it is
  // not a number).
  void amountChanged(double amount);
  // The clear button: the text was emptied and the focus goes back to the input.
  void cleared();
  // Enter (Return or the keypad's Enter) with the text.
  void submitted(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void onUserEdit();
  void remember();
  void showEndControls();
  void applyLook();

  QString m_symbol;
  QLabel* m_prefix = nullptr;
  QLineEdit* m_edit = nullptr;
  QLabel* m_badge = nullptr;
  QAbstractButton* m_clear = nullptr;
  QWidget* m_keyboardMark = nullptr;
  // The text and caret before the edit in progress: what a refused edit goes back to.
  CurrencyEditValue m_previous;
  bool m_writing = false;
  bool m_dark = false;
};
