#pragma once

// The questions of the transfer workflow (dispatch, on the road, cancel, a
// receipt with missing units): a title (with an optional icon), the text, an
// optional one-line field, and a button that goes back beside the one that
// confirms. An in-window dialog, awaited: the field's text (trimmed; empty
// without a field) for the confirming button, none for anything else (the
// other button, Escape, a click outside).

#include <QColor>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>
#include <type_traits>

class QLineEdit;
class QPushButton;

struct TransferQuestion {
  // Not an aggregate: it is passed to coroutines.
  TransferQuestion() {}
  QString title;
  QString text;
  QString fieldHint;  // a field when not empty
  QString dismissLabel = QStringLiteral("Cancel");
  QString confirmLabel;
  QColor confirmColor;  // invalid: the brand colour
  bool warningIcon = false;
};
static_assert(!std::is_aggregate_v<TransferQuestion>);

class TransferActionDialog : public QWidget {
 public:
  TransferActionDialog(const TransferQuestion& question, bool isDark);

  static QCoro::Task<std::optional<QString>> ask(QWidget* context, TransferQuestion question);

  [[nodiscard]] QLineEdit* field() const { return m_field; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QPushButton* dismissButton() const { return m_dismiss; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
  QLineEdit* m_field = nullptr;
  QPushButton* m_confirm = nullptr;
  QPushButton* m_dismiss = nullptr;
};
