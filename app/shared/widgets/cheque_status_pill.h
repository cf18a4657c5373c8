#pragma once

// The pill a payment form shows for a cheque's status: the status upper-cased
// in bold on the pale fill of its look, read as "Cheque status <STATUS>".

class QString;
class QWidget;
class StatusPill;

namespace ChequeStatusPill {
StatusPill* make(const QString& status, QWidget* parent);
}  // namespace ChequeStatusPill
