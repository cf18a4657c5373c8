#pragma once

// The point of sale's questions (resolving a sync conflict, editing or voiding
// a bill): a title, an optional warning mark, lines of text and a row of
// choices. Completes with the chosen value; Escape, a click outside and a
// plain "Cancel" give none.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QPushButton;

class PosChoiceDialog : public SurfacePanel {
 public:
  enum class Look { plain, primary, danger };
  struct Choice {
    QString value;  // empty: closes with none
    QString label;
    Look look = Look::plain;
  };

  PosChoiceDialog(const QString& title, const QStringList& lines, const QList<Choice>& choices, bool warning,
                  bool isDark);

  static QCoro::Task<std::optional<QString>> ask(QWidget* context, QString title, QStringList lines,
                                                 QList<Choice> choices, bool warning = false);

  [[nodiscard]] QList<QPushButton*> buttons() const { return m_buttons; }
  [[nodiscard]] QPushButton* button(const QString& label) const;
  [[nodiscard]] QString titleText() const { return m_title; }
  [[nodiscard]] QStringList lines() const { return m_lines; }

 private:
  QString m_title;
  QStringList m_lines;
  QList<QPushButton*> m_buttons;
};
