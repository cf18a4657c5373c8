#pragma once

// "Select Payment Target": the bottom sheet a status row of the financials tab
// opens, offering the invoices or the repair jobs of that status. A choice
// closes it with the list's address; dismissing it chooses nothing.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class MenuCard;

class PaymentTargetSheet : public SurfacePanel {
 public:
  static constexpr const char* kTitle = "Select Payment Target";

  PaymentTargetSheet(QString invoicePath, QString repairPath, bool dark);

  // Opens the sheet over the context's window; the chosen address, or none.
  [[nodiscard]] static QCoro::Task<std::optional<QString>> open(QWidget* context, QString invoicePath,
                                                                QString repairPath, bool dark);

  [[nodiscard]] MenuCard* entry(const QString& title) const;

 private:
  QList<MenuCard*> m_entries;
};
