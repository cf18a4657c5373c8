/*
 * Builds a scanner sheet and the button that opens it, and filters incoming codes before they
 * reach the caller's callback. Codes come in through onDetect(), either directly or from keys that
 * keyPressEvent() collects in m_typed until Return. The single form reports one code and dismisses
 * itself; the continuous form stays open, drops quick repeats by means of m_lastCode and
 * m_lastAcceptedMs, and shows a timed notice. open() wraps the sheet in a panel and waits on the
 * overlay host.
 */
#include "core/widgets/mobile_scanner_sheet.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/form_utils.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

MobileScannerSheet::MobileScannerSheet(OnScanned onScanned, bool isContinuous, bool isDark, QWidget* parent)
    : QWidget(parent),
      m_onScanned(std::move(onScanned)),
      m_continuous(isContinuous),
      m_now([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_noticeTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("mobileScannerSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Title bar: the close button at the leading side, then the title.
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(8, 10, 16, 10);
  bar->setSpacing(8);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 40, 22, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  m_close = close;
  bar->addWidget(close);
  bar->addWidget(PanelParts::label(title(), AppTextStyles::h3(isDark), this), 1);
  layout->addLayout(bar);

  // The camera area: no camera scanner on the desktop, and it says so.
  auto* camera = new QWidget(this);
  camera->setObjectName(QStringLiteral("cameraArea"));
  camera->setAttribute(Qt::WA_StyledBackground);
  // The selector names the object, so the background does not spread to the labels and the icon
  // inside.
  camera->setStyleSheet(QStringLiteral("QWidget#cameraArea { background: %1; }").arg(ThemeColors::kDeepSlate.name()));
  auto* area = new QVBoxLayout(camera);
  area->setContentsMargins(24, 24, 24, 24);
  area->setSpacing(10);
  area->addStretch(1);
  area->addWidget(new IconView(LineIcon::cameraOff, ThemeColors::Palette::kSlate400, 48, camera), 0, Qt::AlignHCenter);
  m_unavailable =
      PanelParts::label(QStringLiteral("Camera scanning is not available on this computer."),
                        AppTextStyles::bodyLarge(true).withWeight(600).withColor(ThemeColors::Palette::kSlate50),
                        camera, Qt::AlignCenter, true);
  area->addWidget(m_unavailable);
  area->addWidget(PanelParts::label(QStringLiteral("Close this and scan into the field with a barcode scanner."),
                                    AppTextStyles::bodyMedium(true, true).withColor(ThemeColors::Palette::kSlate300),
                                    camera, Qt::AlignCenter, true));
  area->addStretch(1);
  layout->addWidget(camera, 1);

  // The short notice of the continuous form.
  m_notice = new QLabel(this);
  m_notice->setObjectName(QStringLiteral("scanNotice"));
  // Scanned text is shown literally, even when it contains something that looks like markup.
  m_notice->setTextFormat(Qt::PlainText);
  m_notice->setFont(AppTextStyles::bodyMedium(false).withSize(14).font());
  m_notice->setStyleSheet(QStringLiteral("QLabel#scanNotice { background: %1; color: %2; border-radius: 18px;"
                                         " padding: 8px 16px; }")
                              .arg(ThemeColors::Palette::Vivid::kGrey900.name(), ThemeColors::kOnAccent.name()));
  // The notice is in no layout: it floats over the sheet, and onDetect() sizes and places it each
  // time.
  m_notice->hide();
  // The continuous form holds the keyboard focus for a hand scanner's keys.
  if (m_continuous) setFocusPolicy(Qt::StrongFocus);
  m_noticeTimer->setSingleShot(true);
  m_noticeTimer->setInterval(2000);
  connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
}

QString MobileScannerSheet::title() const {
  return m_continuous ? QStringLiteral("Continuous Scan") : QStringLiteral("Scan Barcode");
}

// isVisible() is also false while the sheet itself is not on screen, so a notice then counts as
// absent.
QLabel* MobileScannerSheet::notice() const { return m_notice->isVisible() ? m_notice : nullptr; }

// Only the first entry of a batch counts; an empty batch, a missing text or an empty text is
// ignored, even when later entries hold a code.
void MobileScannerSheet::onDetect(const QList<std::optional<QString>>& codes) {
  if (codes.isEmpty() || !codes.first() || codes.first()->isEmpty()) return;
  const QString code = *codes.first();
  if (!m_continuous) {
    runDetached(vibrateImpl(), "scanner");
    if (m_onScanned) m_onScanned(code);
    OverlayHost::dismiss(this);
    return;
  }
  const qint64 now = m_now();
  // With "A" accepted at 1000 ms, "A" at 2500 is dropped and "A" at 3000 passes. A dropped repeat
  // leaves the time unchanged, so a code held in view is reported again once the window ends. Only
  // the last accepted code is compared, so a different code passes at once.
  if (m_lastCode == code && now - m_lastAcceptedMs < kRepeatWindowMs) return;
  m_lastCode = code;
  m_lastAcceptedMs = now;
  runDetached(vibrateImpl(), "scanner");
  if (m_onScanned) m_onScanned(code);
  m_notice->setText(QStringLiteral("Scanned: ") + code);
  // The size must be settled before the move, which centres by it: in a sheet of 400 by 500 a
  // notice of 160 by 36 lands at (120, 432).
  m_notice->adjustSize();
  m_notice->move((width() - m_notice->width()) / 2, height() - m_notice->height() - 32);
  m_notice->show();
  m_notice->raise();
  // Starting a running timer restarts it, so each accepted code gives the notice its full two
  // seconds.
  m_noticeTimer->start();
}

void MobileScannerSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without the focus, a hand scanner's keys would not reach keyPressEvent().
  if (m_continuous) setFocus(Qt::OtherFocusReason);
}

void MobileScannerSheet::keyPressEvent(QKeyEvent* event) {
  if (!m_continuous) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The buffer is emptied before the code is reported, so the next scan starts fresh. The keys
    // "1", "2", "3" and Return give one onDetect() call with "123"; Return on a blank buffer
    // reports nothing but is still consumed.
    const QString code = m_typed.trimmed();
    m_typed.clear();
    if (!code.isEmpty()) onDetect({code});
    event->accept();
    return;
  }
  const QString text = event->text();
  // Keys with no printable text, such as Escape, fall through to the base class and stay available
  // to the widgets above.
  if (!text.isEmpty() && text.at(0).isPrint()) {
    m_typed += text;
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

QCoro::Task<> MobileScannerSheet::open(QWidget* context, OnScanned onScanned, bool isContinuous) {
  const bool dark = PanelParts::isDark(context);
  // The sheet's panel: the screen's background colour, top corners rounded 20.
  auto* panel = new SurfacePanel(Tokens::of(dark).surface, 20, true);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new MobileScannerSheet(std::move(onScanned), isContinuous, dark, panel));
  OverlayOptions options;
  options.title = isContinuous ? QStringLiteral("Continuous Scan") : QStringLiteral("Scan Barcode");
  options.heightFactor = 0.6;
  // The bool result is dropped: codes travel through the callback, and completion only tells that
  // the sheet has closed.
  co_await OverlayHost::showBottomSheet<bool>(context, panel, options);
}

BarcodeScannerButton::BarcodeScannerButton(MobileScannerSheet::OnScanned onScanned, std::optional<QColor> color,
                                           std::optional<int> size, QWidget* parent)
    : QToolButton(parent),
      m_onScanned(std::move(onScanned)),
      m_color(color.value_or(Tokens::light().brand)),
      m_size(size.value_or(22)) {
  setObjectName(QStringLiteral("barcodeScannerButton"));
  setIcon(LineIcons::icon(LineIcon::qrScanner, m_color, m_size));
  setIconSize(QSize(m_size, m_size));
  setAccessibleName(QStringLiteral("Scan Barcode"));
  setToolTip(QStringLiteral("Scan Barcode"));
  setCursor(Qt::PointingHandCursor);
  // Reached by Tab; a click leaves the focus in the field, which gets it back
  // when the sheet closes (the keyboard-wedge scanners type there).
  setFocusPolicy(Qt::TabFocus);
  setAutoRaise(true);
  // The transparent border reserves the 2 pixels that the focus colour fills, so the icon does not
  // shift when the button gains focus.
  setStyleSheet(
      QStringLiteral("QToolButton { background: transparent; border: 2px solid transparent; border-radius: 8px;"
                     " padding: 2px; }"
                     "QToolButton:focus { border-color: %1; }")
          .arg(Tokens::light().brand.name()));
  // open() takes the callback by value, so the running sheet has its own copy and the button keeps
  // one for the next click.
  connect(this, &QToolButton::clicked, this,
          [this] { runDetached(MobileScannerSheet::open(this, m_onScanned, false), "scanner button"); });
}
