/*
 * Reports a search text to the page once the typing pauses, and paints the box, glow and icon
 * around a frameless line edit. Typing and scanned codes pass through onTyped, which starts the
 * timer; onTimer then sends the trimmed text through onSearch. m_lastReported holds the query the
 * page is taken to know, and is compared or cleared along the way so that one change, emptying the
 * field above all, is not reported twice. Emptying the field skips the delay. Return goes to
 * onSubmitted at once instead.
 */
#include "core/widgets/app_search_bar.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/utils/clock.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/field_box.h"
#include "core/widgets/mobile_scanner_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QValidator>

namespace {
constexpr int kSearchBarHeight = 48;
constexpr int kSearchBarRadius = 12;
constexpr int kSearchBarGlow = 3;  // room around the box for the focus glow
constexpr int kSearchIconSize = 20;
const QColor& kMuted = ThemeColors::Palette::kSlate400;
}  // namespace

AppSearchBar::AppSearchBar(AppSearchBarOptions options, QWidget* parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_dark(ThemeBrightness::resolve(m_options.isDark, parent)),
      m_edit(new QLineEdit(this)),
      m_clock(m_options.clock ? m_options.clock : Clock::steady()),
      m_timer(m_clock->timer([this] { onTimer(); })),
      m_lastReported(m_options.initialQuery),
      m_initialQuery(m_options.initialQuery) {
  setObjectName(QStringLiteral("appSearchBar"));
  setFixedHeight(kSearchBarHeight + 2 * kSearchBarGlow);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  // Leaves room on the left for the painted icon: 3 + 14 + 20 + 10 = 47, while paintEvent puts the
  // icon at 17 to 37.
  row->setContentsMargins(kSearchBarGlow + 14 + kSearchIconSize + 10, kSearchBarGlow, kSearchBarGlow + 8,
                          kSearchBarGlow);
  row->setSpacing(4);

  m_edit->setObjectName(QStringLiteral("searchInput"));
  // Set before the signals are connected: onTextChanged would reach refresh, which needs m_clear.
  m_edit->setText(m_options.initialQuery);
  m_edit->setPlaceholderText(m_options.hintText.value_or(QString()));
  m_edit->setAccessibleName(m_options.hintText.value_or(QStringLiteral("Search")));
  m_edit->setFrame(false);
  m_edit->setFont(AppTextStyles::bodyMedium(m_dark).withSize(15).font());
  applyColors();
  if (m_options.inputFormatter) {
    // setValidator takes no ownership, so the field becomes the parent and deletes the validator
    // with itself.
    m_options.inputFormatter->setParent(m_edit);
    m_edit->setValidator(m_options.inputFormatter);
  }
  m_edit->installEventFilter(this);
  setFocusProxy(m_edit);
  row->addWidget(m_edit, 1);

  m_clear = new AppIconButton(QStringLiteral("Clear search"), LineIcon::clearCircle, kMuted, 28, 18, this);
  m_clear->setObjectName(QStringLiteral("searchClear"));
  m_clear->setFocusPolicy(Qt::NoFocus);
  row->addWidget(m_clear);
  if (m_options.trailing) {
    m_trailing = m_options.trailing;
    m_trailing->setParent(this);
    row->addWidget(m_trailing);
  } else {
    // A scanned code is typed into the field; like the clear button it takes no
    // keyboard focus.
    QPointer<AppSearchBar> self(this);
    m_scanner = new BarcodeScannerButton(
        [self](const QString& code) {
          // self becomes null once the bar is deleted, so a code that arrives late is dropped.
          if (self) self->applyScannedCode(code);
        },
        kMuted, 22, this);
    m_scanner->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_scanner);
  }

  // textEdited fires for the user's edits and textChanged also for setText, so a text set by the
  // page starts no timer of its own.
  connect(m_edit, &QLineEdit::textEdited, this, &AppSearchBar::onTyped);
  connect(m_edit, &QLineEdit::textChanged, this, &AppSearchBar::onTextChanged);
  connect(m_edit, &QLineEdit::returnPressed, this, &AppSearchBar::submit);
  connect(m_clear, &QToolButton::clicked, this, &AppSearchBar::clear);
  refresh();
}

AppSearchBar::~AppSearchBar() = default;

QString AppSearchBar::text() const { return m_edit->text(); }

QSize AppSearchBar::sizeHint() const { return {320, kSearchBarHeight + 2 * kSearchBarGlow}; }

bool AppSearchBar::hasPendingReport() const { return m_timer->isActive(); }

void AppSearchBar::setText(const QString& text) { m_edit->setText(text); }

void AppSearchBar::setInitialQuery(const QString& query) {
  const QString previous = m_initialQuery;
  m_initialQuery = query;
  // A page may pass the same query again after the user typed on; returning here keeps the typed
  // text.
  if (query == previous || query == m_edit->text()) return;
  // Set first, so that an empty query reaching onTextChanged is not reported back to the page.
  m_lastReported = query;
  m_edit->setText(query);
}

void AppSearchBar::applyScannedCode(const QString& code) {
  m_edit->setText(code);
  // setText does not emit textEdited, so the code is handed to onTyped to be reported like typing.
  onTyped(code);
}

void AppSearchBar::onTyped(const QString& text) {
  // Each edit restarts the delay: "a", "ab", "abc" in quick succession end in at most one report,
  // of "abc".
  m_timer->stop();
  const QString trimmed = text.trimmed();
  if (!trimmed.isEmpty()) {
    m_timer->start(m_options.debounce);
  } else if (!m_lastReported.isEmpty()) {
    // Cleared before the callback, so that emptying the field inside it sends no second empty
    // query.
    m_lastReported.clear();
    if (m_options.onSearch) m_options.onSearch(QString());
  }
  refresh();
}

void AppSearchBar::onTextChanged(const QString& text) {
  // Whoever emptied the field (typing or the page), the empty query goes out once.
  if (text.isEmpty() && !m_lastReported.isEmpty()) {
    m_lastReported.clear();
    m_timer->stop();
    if (m_options.onSearch) m_options.onSearch(QString());
  }
  refresh();
}

void AppSearchBar::onTimer() {
  const QString trimmed = m_edit->text().trimmed();
  // With a minLength of 3, "ab" is not sent and m_lastReported keeps the earlier query; "abc "
  // after "abc" trims to the same text and is not sent either.
  if (trimmed.isEmpty() || trimmed.size() < m_options.minLength || trimmed == m_lastReported) return;
  m_lastReported = trimmed;
  if (m_options.onSearch) m_options.onSearch(trimmed);
}

void AppSearchBar::clear() {
  m_timer->stop();
  const bool hadSomething = !m_lastReported.isEmpty() || !m_edit->text().isEmpty();
  // Must come before m_edit->clear(), whose textChanged would otherwise report the empty query as
  // well.
  m_lastReported.clear();
  m_edit->clear();
  if (hadSomething && m_options.onSearch) m_options.onSearch(QString());
  refresh();
}

void AppSearchBar::submit() {
  m_timer->stop();
  // Remembers the trimmed text, so that the timer does not send it again through onSearch; the
  // callback gets the text untrimmed.
  m_lastReported = m_edit->text().trimmed();
  if (m_options.onSubmitted) m_options.onSubmitted(m_edit->text());
}

void AppSearchBar::refresh() {
  m_clear->setVisible(!m_edit->text().isEmpty());
  update();
}

bool AppSearchBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    m_focused = event->type() == QEvent::FocusIn;
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void AppSearchBar::applyColors() {
  // The box is painted here: a frameless entry over a clear base, which the
  // theme's sheet leaves bare (a sheet of the entry's own was the costliest
  // part of a screen's search bar to make and show).
  m_edit->setProperty(AppTheme::kBareEntry, true);
  QPalette pal = m_edit->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, FieldBox::textColor(m_dark));
  pal.setColor(QPalette::PlaceholderText, AppTextStyles::bodyMedium(m_dark, true).color);
  m_edit->setPalette(pal);
  update();
}

void AppSearchBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The constructor asked with the parent of that time; the bar may have been placed elsewhere
  // since.
  const bool dark = ThemeBrightness::resolve(m_options.isDark, this);
  if (dark != m_dark) {
    m_dark = dark;
    applyColors();
  }
}

void AppSearchBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box =
      QRectF(rect()).adjusted(kSearchBarGlow + 0.5, kSearchBarGlow + 0.5, -kSearchBarGlow - 0.5, -kSearchBarGlow - 0.5);
  if (m_focused) {
    // A soft accent glow around the box.
    for (int i = kSearchBarGlow; i >= 1; --i) {
      QColor glow = Tokens::light().brand;
      // Alpha is 0.07 at 3 pixels out, 0.14 at 2 and 0.21 at 1, so the glow fades outwards.
      glow.setAlphaF(0.07 * (kSearchBarGlow - i + 1));
      QPainterPath ring;
      ring.addRoundedRect(box.adjusted(-i, -i, i, i), kSearchBarRadius + i, kSearchBarRadius + i);
      p.setPen(QPen(glow, 1.0));
      p.setBrush(Qt::NoBrush);
      p.drawPath(ring);
    }
  }
  QPainterPath shape;
  shape.addRoundedRect(box, kSearchBarRadius, kSearchBarRadius);
  p.fillPath(shape, FieldBox::fillColor(m_dark));
  p.setPen(QPen(m_focused ? Tokens::light().brand : (m_dark ? Tokens::dark().border : ThemeColors::Palette::kSlate200),
                m_focused ? 1.5 : 1.0));
  p.drawPath(shape);
  const QRectF icon(kSearchBarGlow + 14, (height() - kSearchIconSize) / 2.0, kSearchIconSize, kSearchIconSize);
  LineIcons::paint(p, LineIcon::search, icon, m_focused ? Tokens::light().brand : kMuted);
}
