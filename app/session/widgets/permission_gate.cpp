/*
 * Switches between a child and an optional fallback on up to three conditions read from providers.
 * Each subscription runs the same apply(), which reads the conditions afresh, so the order in
 * which they change does not matter. requireModule and requireHotelPhase add their condition after
 * construction; until then its name is empty and it counts as met.
 */
#include "session/widgets/permission_gate.h"

#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QEvent>
#include <QVBoxLayout>

PermissionGate::PermissionGate(ProviderContainer& container, QString permission, QWidget* child, QWidget* fallback,
                               QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_permission(std::move(permission)),
      m_child(child),
      m_fallback(fallback) {
  setObjectName(QStringLiteral("permissionGate"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The layout makes the gate the parent of both widgets, so it deletes them; child must not be
  // null, fallback may be.
  layout->addWidget(child);
  if (fallback) layout->addWidget(fallback);
  m_subscription = m_container.listen(featureProvider(m_permission), [this] { apply(); });
  apply();
}

void PermissionGate::requireModule(QString module) {
  m_module = std::move(module);
  m_moduleSubscription = m_container.listen(businessModuleProvider(m_module), [this] { apply(); });
  apply();
}

void PermissionGate::requireHotelPhase(QString phase) {
  m_hotelPhase = std::move(phase);
  m_phaseSubscription = m_container.listen(hotelFeatureProvider(m_hotelPhase), [this] { apply(); });
  apply();
}

void PermissionGate::apply() {
  m_granted = m_container.read(featureProvider(m_permission)) &&
              (m_module.isEmpty() || m_container.read(businessModuleProvider(m_module))) &&
              (m_hotelPhase.isEmpty() || m_container.read(hotelFeatureProvider(m_hotelPhase)));
  m_child->setVisible(m_granted);
  if (m_fallback) m_fallback->setVisible(!m_granted);
  // Nothing to show: no space is kept either.
  PanelParts::showWhen(this, m_granted || m_fallback);
}

bool PermissionGate::event(QEvent* event) {
  // Qt hides a widget that setParent moves, so the visibility is set again under the new parent.
  if (event->type() == QEvent::ParentChange) apply();
  return QWidget::event(event);
}
