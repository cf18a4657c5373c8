/*
 * Builds the small shared pieces of the sale screen: weight chips, a cancel and confirm row, key
 * caps, the refresh toast and a complete weight dialog. The dialog puts the others to work: the
 * chips write into its field, the field's change signal redraws the subtotal, and the confirm
 * button reads the field once more before it hands the weight on. No state is kept here between
 * calls; what a dialog needs later is captured by its own connections. Each helper adds to the
 * layout or label it is given, so the caller decides where the piece goes.
 */
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/presentation/widgets/pos_screen/pos_sale_actions.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_fonts.h"
#include "core/utils/app_toast.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace pos_parts {

QString currencyCode(ProviderContainer& container) { return container.read(businessProvider).state().currencyCode(); }

// The label and the value written differ on purpose: 0.5 reads "0.50 kg" and fills "0.5", while
// 1.0 reads "1 kg" and fills "1.0".
void addWeightChips(QBoxLayout* into, QLineEdit* field, const QString& unit) {
  auto* chips = new QHBoxLayout;
  for (double v : {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 5.0}) {
    // A tolerance instead of an exact comparison, so a value that is whole but for rounding still
    // gets the short label.
    const bool whole = std::abs(v - std::round(v)) < 1e-9;
    auto* chip = new QPushButton((whole ? QString::number(static_cast<int>(v)) : QString::number(v, 'f', 2)) +
                                 QStringLiteral(" ") + unit);
    chip->setProperty("secondary", true);
    // The shortest form with at least one decimal.
    const QString fill = whole ? QString::number(v, 'f', 1) : QString::number(v);
    // Setting the text emits the field's textChanged, which is how a chip also updates the
    // subtotal of the weight dialog. With the field as context, the connection ends when the field
    // is destroyed.
    QObject::connect(chip, &QPushButton::clicked, field, [field, fill] { field->setText(fill); });
    chips->addWidget(chip);
  }
  into->addLayout(chips);
}

// The buttons are made without a parent; they get one when the row ends up in a widget's layout.
// The caller connects both, as nothing is wired here.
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

// The error is tested first, so an outcome that carries both an error and the offline flag is
// shown as a failure.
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

QLabel* keyBadge(const QString& key, bool isDark, QWidget* parent) {
  auto* badge = new QLabel(key, parent);
  badge->setObjectName(QStringLiteral("keyBadge"));
  badge->setAccessibleName(key);
  QFont font = badge->font();
  font.setFamilies(AppFonts::monospaceFamilies());
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(11);
  font.setBold(true);
  badge->setFont(font);
  badge->setAlignment(Qt::AlignCenter);
  badge->setFocusPolicy(Qt::NoFocus);
  // Fixed both ways, so the cap keeps the size of its text and is not stretched by the row it sits
  // in.
  badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  styleKeyBadge(badge, isDark);
  return badge;
}

// The border comes from one neutral colour in both themes. QColor::darker with a factor below 100
// lightens, so 70 gives a brighter frame on dark, and 115 a slightly deeper one on light.
void styleKeyBadge(QLabel* badge, bool isDark) {
  badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                                      " padding: 1px 5px; }")
                           .arg(PanelParts::strongText(isDark).name(), PanelParts::fieldFill(isDark).name(),
                                PanelParts::neutralBorder(isDark).darker(isDark ? 70 : 115).name()));
}

void showWeightDialog(QWidget* context, const PosProduct& product, const QString& currencySymbol,
                      std::function<void(double)> onAdd) {
  // A missing unit and an empty one are treated alike: both become "kg".
  const QString unit =
      product.measurementUnit.value_or(QString()).isEmpty() ? QStringLiteral("kg") : *product.measurementUnit;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("scaleWeightDialog"));
  content->setMinimumWidth(380);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 20, 20, 16);
  col->setSpacing(12);
  auto* title = new QLabel(product.name);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  title->setFont(bold);
  col->addWidget(title);
  col->addWidget(new QLabel(QStringLiteral("PLU: ") + product.pluCode.value_or(QStringLiteral("N/A")) +
                            QStringLiteral(" • Rate: ") + currencySymbol + QStringLiteral(" ") +
                            QString::number(product.sellingPrice, 'f', 2) + QStringLiteral(" / ") + unit));
  auto* field = new QLineEdit(QStringLiteral("1.0"));
  field->setObjectName(QStringLiteral("weightField"));
  field->setPlaceholderText(QStringLiteral("Weight / Quantity (") + unit + QStringLiteral(")"));
  field->setAccessibleName(QStringLiteral("Weight / Quantity (") + unit + QStringLiteral(")"));
  pos_parts::addWeightChips(col, field, unit);
  col->addWidget(field);
  auto* subtotal = new QLabel;
  subtotal->setObjectName(QStringLiteral("lineSubtotal"));
  const double price = product.sellingPrice;
  const auto update = [subtotal, field, price, currencySymbol] {
    bool ok = false;
    double w = field->text().trimmed().toDouble(&ok);
    if (!ok) w = 0;
    subtotal->setText(QStringLiteral("Line Subtotal: ") + currencySymbol + QStringLiteral(" ") +
                      QString::number(w * price, 'f', 2));
  };
  QObject::connect(field, &QLineEdit::textChanged, subtotal, update);
  // Run once by hand, since the starting "1.0" was set before the signal was connected.
  update();
  col->addWidget(subtotal);
  auto* buttons = new QHBoxLayout;
  const auto [cancel, add] = pos_parts::addDialogButtons(buttons, QStringLiteral("Add to Cart"));
  col->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, content, [content] { OverlayHost::dismiss(content); });
  QObject::connect(add, &QPushButton::clicked, content, [content, field, onAdd] {
    bool ok = false;
    const double w = field->text().trimmed().toDouble(&ok);
    // Written as a negated comparison so that NaN is refused along with zero and negative weights.
    // The dialog then stays open with the text untouched.
    if (!ok || !(w > 0)) return;
    OverlayHost::dismiss(content);
    if (onAdd) onAdd(w);
  });
  // Waits for the event loop, by which time the dialog has been handed to the overlay below. With
  // all the text selected, the first key typed replaces "1.0".
  QTimer::singleShot(0, field, [field] {
    field->setFocus();
    field->selectAll();
  });
  OverlayOptions options;
  options.title = product.name;
  // The lambda captures nothing and takes its values as parameters: these are kept in the
  // coroutine's frame, while captures would die with the temporary lambda at the end of this
  // statement.
  runDetached(
      [](QWidget* ctx, QWidget* c, OverlayOptions o) -> QCoro::Task<> {
        QCoro::Task<std::optional<bool>> open = OverlayHost::showDialog<bool>(ctx, c, std::move(o));
        co_await std::move(open);
      }(context, content, std::move(options)),
      "pos.weight");
}

}  // namespace pos_parts
