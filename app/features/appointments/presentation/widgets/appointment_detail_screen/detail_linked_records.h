#pragma once

// The records made from an appointment under "Create Linked Record": three
// equal tiles, "Invoice", "Quotation" and "Repair", each opening its create
// form for this appointment, then one row for each record already linked
// ("Repair: ", "Invoice: ", "Quotation: " with the record's number, or its id
// when no number came with it), opening that record.

#include "core/widgets/card.h"

#include <QList>
#include <QString>

#include <functional>

class MenuCard;
class QAbstractButton;
class QVBoxLayout;
struct AppointmentModel;

class DetailLinkedRecords : public Card {
 public:
  // `onCreate`: the create route of the tapped tile ("/invoices/create", ...);
  // `onOpen`: the path of the tapped link ("/invoices/<id>", ...).
  DetailLinkedRecords(bool isDark, std::function<void(const QString&)> onCreate,
                      std::function<void(const QString&)> onOpen, QWidget* parent = nullptr);

  void setAppointment(const AppointmentModel& appointment);

  [[nodiscard]] QAbstractButton* tile(const QString& label) const;
  [[nodiscard]] const QList<QAbstractButton*>& tiles() const { return m_tiles; }
  // The link rows, in order; each row's text is its label ("Invoice: INV-0013").
  [[nodiscard]] const QList<MenuCard*>& links() const { return m_links; }

 private:
  bool m_dark;
  std::function<void(const QString&)> m_onOpen;
  QVBoxLayout* m_linkColumn = nullptr;
  QList<QAbstractButton*> m_tiles;
  QList<MenuCard*> m_links;
};
