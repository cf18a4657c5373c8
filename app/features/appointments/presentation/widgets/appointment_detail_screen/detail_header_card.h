#pragma once

// The head of an appointment's page: the type's icon on a square tinted in the
// status colour, the title over the status chip, then one row a fact ("Date",
// "Time", "Duration", "Type", and, when the record has them, "Assigned To",
// "Created By", "Created At"), times in Sri Lanka time.

#include "core/widgets/card.h"

#include <QList>
#include <QString>

#include <optional>

class IconBadge;
class Pill;
class QHBoxLayout;
class QLabel;
struct AppointmentModel;

class DetailHeaderCard : public Card {
 public:
  DetailHeaderCard(bool isDark, QWidget* parent = nullptr);

  void setAppointment(const AppointmentModel& appointment);

  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] Pill* statusChip() const { return m_status; }
  // The value shown for the fact, none while its row is hidden.
  [[nodiscard]] std::optional<QString> fact(const QString& label) const;

 private:
  struct Fact {
    QString label;
    QList<QWidget*> parts;  // the icon, the label, the value
    QLabel* value;
  };

  bool m_dark;
  QHBoxLayout* m_head = nullptr;
  IconBadge* m_badge = nullptr;
  QLabel* m_title = nullptr;
  Pill* m_status = nullptr;
  QList<Fact> m_facts;
};
