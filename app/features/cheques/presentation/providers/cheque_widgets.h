#pragma once

// How the payment forms of other features (the invoice form) show the cheque
// pieces: the bounce warning and the status badge, through this provider, as
// features meet through providers rather than each other's widgets.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

class ChequeWidgets {
 public:
  using ShowBounceWarning = QCoro::Task<bool> (*)(QWidget* context, QString customerName, int bouncedCount,
                                                  std::function<void()> onProceed);
  using MakeStatusBadge = QWidget* (*)(const QString& status, QWidget* parent);
  ChequeWidgets(ShowBounceWarning warning, MakeStatusBadge badge) : m_warning(warning), m_badge(badge) {}

  // The warning before a cheque is taken from a customer with bounced cheques:
  // true (after `onProceed` ran) when the user went ahead.
  [[nodiscard]] QCoro::Task<bool> showBounceWarning(QWidget* context, QString customerName, int bouncedCount,
                                                    std::function<void()> onProceed) const {
    return m_warning(context, std::move(customerName), bouncedCount, std::move(onProceed));
  }
  // A status pill for a cheque status.
  [[nodiscard]] QWidget* statusBadge(const QString& status, QWidget* parent) const { return m_badge(status, parent); }

 private:
  ShowBounceWarning m_warning;
  MakeStatusBadge m_badge;
};

extern const Provider<ChequeWidgets> chequeWidgetsProvider;
