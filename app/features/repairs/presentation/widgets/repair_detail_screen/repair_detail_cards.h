#pragma once

// The display cards of the repair job detail: the job's dates, creator and
// locations; the job status chip (with the menu of the six statuses when
// editable); the client with a link to the customer record; the banner of
// the invoice made from the job; the job-level outsourcing record. Each draws
// only what it is given and keeps no state of its own.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_model.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class TapFrame;

namespace RepairDetailCards {

// A time as the screens show it: Sri Lanka time in the format; `fallback` without one.
[[nodiscard]] QString timeText(const std::optional<QDateTime>& at, const QString& format, const QString& fallback);
// The six statuses the chip's menu offers.
[[nodiscard]] const QStringList& jobStatusKeys();
// The outsourcing status's pill text ("SENT FOR REPAIR").
[[nodiscard]] QString outsourceStatusText(const QString& status);

// Label and value rows: "Expected Return" … "Pickup Branch".
QWidget* jobInfoCard(const RepairModel& job, bool isDark, QWidget* parent);
// The chip: the status upper-cased on its colour; with `onSelect` a " ▾" and a menu.
QWidget* statusChip(const QString& status, std::function<void(const QString&)> onSelect, bool isDark, QWidget* parent);
// "Customer Details": the name (a link with a customer id), then phone and e-mail rows.
QWidget* customerCard(const std::optional<QString>& customerId, const std::optional<CustomerModel>& customer, bool wide,
                      std::function<void(const QString&, const std::optional<CustomerModel>&)> onOpen, bool isDark,
                      QWidget* parent);
// "LINKED INVOICE" / "Invoice <number>", one tap target.
QWidget* linkedInvoiceCard(const std::optional<QString>& invoiceNumber, std::function<void()> onOpen, bool isDark,
                           QWidget* parent);
// "Outsource Details" of an outsourced job (none otherwise); a pencil with `onEdit`.
QWidget* outsourceCard(const RepairModel& shownJob, const QString& currencyCode, std::function<void()> onEdit,
                       bool isDark, QWidget* parent);

}  // namespace RepairDetailCards
