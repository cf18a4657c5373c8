/*
 * Turns a list of JSON entries into tappable rows and hands back the index of the tapped one.
 * show() puts the panel in a bottom sheet and suspends until it closes; a row pops the overlay
 * with the index it captured, and that integer becomes the result. The index is only meaningful
 * against the list as it was passed in.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/warranty_sale_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Text of a JSON scalar whatever its type: the number 3 gives "3", while null, a missing key, an
// array or an object gives an empty string.
QString warrantySheetText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble());
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return QString();
}

class WarrantySalePanel : public SurfacePanel {
 public:
  WarrantySalePanel(const QList<QJsonObject>& entries, bool isDark)
      : SurfacePanel(PanelParts::surface(isDark), 24, true) {
    setObjectName(QStringLiteral("warrantySaleSheet"));
    setAccessibleName(QStringLiteral("Eligible warranty sales"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 12, 20, 20);
    col->setSpacing(10);
    col->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
    col->addLayout(PanelParts::heading(this, QStringLiteral("Link Warranty Sale"),
                                       QStringLiteral("Choose the sale whose warranty covers this job"), isDark));
    const ColorTokens& t = Tokens::of(isDark);
    QList<QWidget*> chain;
    for (int i = 0; i < entries.size(); ++i) {
      // The index is captured by value, since the loop variable is gone when the row is tapped. It
      // must stay an int to match the showBottomSheet<int> that waits for it.
      auto* row = TapFrame::card(
          QStringLiteral("warrantySaleRow"), isDark, [this, i] { OverlayHost::pop(this, i); }, this);
      row->setFocusPolicy(Qt::StrongFocus);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(14, 10, 14, 10);
      line->setSpacing(12);
      line->addWidget(new IconView(LineIcon::shieldCheck, t.success, 22, row));
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      const QString title = WarrantySaleSheet::titleOf(entries[i]);
      const QString subtitle = WarrantySaleSheet::subtitleOf(entries[i]);
      texts->addWidget(PanelParts::label(title, AppTextStyles::bodyLarge(isDark), row));
      texts->addWidget(PanelParts::label(subtitle, AppTextStyles::bodySmall(isDark, true), row));
      line->addLayout(texts, 1);
      row->setAccessibleName(title + QStringLiteral(", ") + subtitle);
      col->addWidget(row);
      chain << row;
    }
    col->addStretch();
    PanelParts::setTabChain(chain);
    // The first row gets the focus, so the keyboard works at once; first() must not be called on
    // an empty list.
    if (!chain.isEmpty()) chain.first()->setFocus();
  }
};

}  // namespace

QString WarrantySaleSheet::titleOf(const QJsonObject& entry) {
  // A missing or non-text sourceType reads as an empty string and so counts as an invoice.
  const bool pos = entry.value(QStringLiteral("sourceType")).toString() == QLatin1String("POS_SALE");
  return (pos ? QStringLiteral("POS") : QStringLiteral("Invoice")) + QStringLiteral(" warranty sale");
}

QString WarrantySaleSheet::subtitleOf(const QJsonObject& entry) {
  const QString expires = warrantySheetText(entry.value(QStringLiteral("expiresAt")));
  // With "2025-03-01T00:00:00Z" the "T" is at 10, so left(10) keeps "2025-03-01"; a text without a
  // "T" is shown whole.
  const int t = expires.indexOf(QLatin1Char('T'));
  return QStringLiteral("Valid until ") + (t < 0 ? expires : expires.left(t)) + QStringLiteral(" • Remaining: ") +
         warrantySheetText(entry.value(QStringLiteral("remainingQuantity")));
}

QCoro::Task<std::optional<int>> WarrantySaleSheet::show(QWidget* context, QList<QJsonObject> entries, bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Link Warranty Sale");
  options.maxWidth = 560;
  // The entries are read only while the panel is constructed; afterwards it holds just the labels
  // and the indexes.
  co_return co_await OverlayHost::showBottomSheet<int>(context, new WarrantySalePanel(entries, isDark), options);
}
