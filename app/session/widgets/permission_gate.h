#pragma once

// Shows its content only to users who hold one permission of featureProvider
// ("products_create", "customers_create", ...), and the fallback otherwise; with
// no fallback the gate takes no space at all. It may also require one of the
// business's modules. It follows the gate: when the
// user's permissions change, the content appears or goes with them.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

class PermissionGate : public QWidget {
 public:
  // The container must outlive the gate (the application's root scope does).
  PermissionGate(ProviderContainer& container, QString permission, QWidget* child, QWidget* fallback = nullptr,
                 QWidget* parent = nullptr);

  [[nodiscard]] const QString& permission() const { return m_permission; }
  // Also requires the business's module (businessModuleProvider: "module_pos",
  // ...), followed like the permission.
  void requireModule(QString module);
  // Also requires a hotel phase (hotelFeatureProvider: "roomManagement", ...),
  // followed like the permission.
  void requireHotelPhase(QString phase);
  // Whether the user holds the permission now (the content is shown).
  [[nodiscard]] bool isGranted() const { return m_granted; }

 protected:
  bool event(QEvent* event) override;

 private:
  void apply();

  ProviderContainer& m_container;
  QString m_permission;
  QWidget* m_child;
  QWidget* m_fallback;
  QString m_module;
  QString m_hotelPhase;
  bool m_granted = false;
  Subscription m_subscription;
  Subscription m_moduleSubscription;
  Subscription m_phaseSubscription;
};
