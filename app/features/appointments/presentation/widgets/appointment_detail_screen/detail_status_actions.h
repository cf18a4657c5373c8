#pragma once

// The status actions of an appointment under "Actions": one full-width button
// for each status its status may move to (the appointment's move table), in
// the table's order: "Confirm" (filled, teal), "Mark Complete" (filled, green),
// "No Show" (outlined, orange), "Cancel" (outlined, red). A press sends its
// status at once. The card hides itself for a status that moves nowhere.

#include "core/widgets/card.h"

#include <QList>
#include <QString>

#include <functional>

class QPushButton;
class QVBoxLayout;

class DetailStatusActions : public Card {
 public:
  // `onStatus`: the status a pressed button sends, as the back end spells it.
  DetailStatusActions(bool isDark, std::function<void(const QString&)> onStatus, QWidget* parent = nullptr);

  // The buttons for the appointment's current status.
  void setStatus(const QString& status);
  [[nodiscard]] bool hasActions() const { return !m_buttons.isEmpty(); }
  [[nodiscard]] const QList<QPushButton*>& buttons() const { return m_buttons; }
  [[nodiscard]] QPushButton* button(const QString& label) const;

 private:
  bool m_dark;
  std::function<void(const QString&)> m_onStatus;
  QVBoxLayout* m_column = nullptr;
  QList<QPushButton*> m_buttons;
};
