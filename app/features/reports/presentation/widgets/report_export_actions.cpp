/*
 * Offers up to two export buttons and reports a press as the format's key, "pdf" or "excel". The
 * same keys come back through setState, which uses them to tell which button shows its spinner. A
 * format that is not allowed gets no button, so its pointer stays null and the other methods skip
 * it.
 */
#include "features/reports/presentation/widgets/report_export_actions.h"

#include "core/widgets/app_button.h"
#include "core/widgets/chip_flow.h"

#include <algorithm>

ReportExportActions::ReportExportActions(bool pdfAllowed, bool excelAllowed, bool isDark,
                                         std::function<void(const QString&)> onExport, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("reportExportActions"));
  auto* flow = new ChipFlow(10);
  setLayout(flow);
  const auto button = [&](const QString& label, LineIcon icon, AppButtonVariant variant, const QString& format) {
    AppButtonOptions o;
    o.label = label;
    o.icon = icon;
    o.variant = variant;
    o.height = 50;
    o.borderRadius = 12;
    o.isDark = isDark;
    // Each button holds its own copy of the callback and its format. The callback is called
    // without a check, so it must not be empty.
    o.onPressed = [onExport, format] { onExport(format); };
    auto* b = new AppButton(std::move(o), this);
    b->setMinimumWidth(160);
    flow->addWidget(b);
    return b;
  };
  if (pdfAllowed) m_pdf = button(QStringLiteral("Export PDF"), LineIcon::documentPdf, AppButtonVariant::primary, "pdf");
  if (excelAllowed) {
    m_excel = button(QStringLiteral("Export Excel"), LineIcon::table, AppButtonVariant::outline, "excel");
  }
  // Starts with both disabled; the owner enables them through setState.
  setState(false, std::nullopt);
}

QSize ReportExportActions::sizeHint() const {
  int width = 0;
  int height = 0;
  for (AppButton* b : {m_pdf, m_excel}) {
    if (!b) continue;
    // Adds the gap of 10 just between two buttons: two that are 160 wide ask for 330, a single one
    // for 160.
    width += (width > 0 ? 10 : 0) + std::max(b->sizeHint().width(), b->minimumWidth());
    height = std::max(height, b->sizeHint().height());
  }
  return {width, height};
}

void ReportExportActions::setState(bool ready, const std::optional<QString>& exporting) {
  // A running export disables both buttons, though just the one whose key matches shows as
  // loading. Without a running export neither comparison holds.
  const bool enabled = ready && !exporting;
  if (m_pdf) {
    m_pdf->setLoading(exporting == QStringLiteral("pdf"));
    m_pdf->setEnabled(enabled);
  }
  if (m_excel) {
    m_excel->setLoading(exporting == QStringLiteral("excel"));
    m_excel->setEnabled(enabled);
  }
}
