#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/presentation/widgets/pos_screen/pos_sale_actions.h"

#include "core/utils/app_toast.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace pos_parts {

QString currencyCode(ProviderContainer& container) { return container.read(businessProvider).state().currencyCode(); }

void addWeightChips(QBoxLayout* into, QLineEdit* field, const QString& unit) {
  auto* chips = new QHBoxLayout;
  for (double v : {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 5.0}) {
    const bool whole = std::abs(v - std::round(v)) < 1e-9;
    auto* chip = new QPushButton((whole ? QString::number(static_cast<int>(v)) : QString::number(v, 'f', 2)) +
                                 QStringLiteral(" ") + unit);
    chip->setProperty("secondary", true);
    // The shortest form with at least one decimal.
    const QString fill = whole ? QString::number(v, 'f', 1) : QString::number(v);
    QObject::connect(chip, &QPushButton::clicked, field, [field, fill] { field->setText(fill); });
    chips->addWidget(chip);
  }
  into->addLayout(chips);
}

DialogButtons addDialogButtons(QBoxLayout* into, const QString& confirmText, bool stretchFirst) {
  auto* row = qobject_cast<QBoxLayout*>(into);
  if (stretchFirst) row->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setProperty("secondary", true);
  auto* confirm = new QPushButton(confirmText);
  row->addWidget(cancel);
  row->addWidget(confirm);
  return {cancel, confirm};
}

void showRefreshOutcome(const PosRefreshOutcome& outcome, const QString& doneText) {
  if (!outcome.error.isEmpty()) {
    AppToast::showError(QStringLiteral("Failed to refresh: ") + outcome.error);
  } else if (outcome.offline) {
    // Nothing was fetched: saying "updated" would claim a refresh that never happened.
    AppToast::showWarning(QStringLiteral("Offline: products were not refreshed."));
  } else {
    AppToast::showSuccess(doneText);
  }
}

}  // namespace pos_parts
