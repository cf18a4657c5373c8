#pragma once

// The cheat sheet of the sale screen's keys: an in-window dialog at most 580
// wide with the keyboard mark, the title, a scrolling list of sections (key caps,
// their alternatives and what they do) and "Got It". It closes with its close
// button, "Got It", Escape or a click outside.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;

class PosShortcutsDialog final : public SurfacePanel {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 580;

  struct Row {
    QStringList keys;
    QStringList alternatives;
    QString description;
  };
  struct Section {
    QString title;
    QList<Row> rows;
  };
  // The sections in the order shown.
  [[nodiscard]] static const QList<Section>& sections();

  explicit PosShortcutsDialog(bool isDark, QWidget* parent = nullptr);

  // Opens the sheet over the context's page; completes when it closes.
  static QCoro::Task<> show(QWidget* context);

  [[nodiscard]] QPushButton* gotItButton() const { return m_gotIt; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }

 private:
  QPushButton* m_gotIt = nullptr;
  QPushButton* m_close = nullptr;
};
