#pragma once

// Tells the user that a module of the business workspace is switched off,
// instead of opening the screen behind it. It only informs: "OK" (or a click
// outside) closes it.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class FeatureDisabledDialog : public SurfacePanel {
 public:
  FeatureDisabledDialog(const QString& featureName, const std::optional<QString>& customMessage, bool isDark);

  // Opens the dialog over the context's page and completes when it closes.
  // (Hides QWidget::show: the overlay host shows the dialog.)
  static QCoro::Task<> show(QWidget* context, QString featureName, std::optional<QString> customMessage = std::nullopt);

  // The custom message, or the name followed by the standard sentence.
  [[nodiscard]] static QString messageFor(const QString& featureName, const std::optional<QString>& customMessage);
};
