/*
 * Turns a transfer and the signed-in session into what the transfer screens show, and supplies the
 * painting shared by widgets and hand-painted cards. The session functions return a copy of the
 * state at the moment of the call, so a caller has to ask again after a change. The painting
 * functions build on one another: text is elided by way of a shared cache of widths, a painted
 * button is a frame plus such a text, and the real button paints itself through the same function,
 * so the two look alike.
 */
#include "features/stock_transfers/presentation/utils/transfer_ui.h"

#include "features/auth/presentation/providers/auth_provider.h"

#include "core/errors/error_text.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/global_keys.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"
#include "core/widgets/status_pill.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace TransferUi {

// The label keeps its own letter case, and the prefix gives a screen reader the context that the
// bare word lacks.
StatusPill* statusBadge(const StockTransferModel& transfer, QWidget* parent) {
  StatusPill::Options options;
  options.upperCase = false;
  options.accessiblePrefix = QStringLiteral("Status ");
  options.badge = StatusPill::kRegularBadge;
  return new StatusPill(StatusLooks::of(transfer.status), options, parent);
}

// With nobody signed in the default TransferUser is returned before a permission is read. The home
// branch goes in first, followed by the allowed ones; nothing removes duplicates, so a home branch
// that is also listed as allowed appears twice.
TransferUser currentUser(ProviderContainer& container) {
  TransferUser out;
  const AuthState& auth = container.read(authProvider).state();
  if (!auth.user) return out;
  const UserModel& user = *auth.user;
  out.role = user.role;
  if (user.branchId && !user.branchId->isEmpty()) out.branches << *user.branchId;
  out.branches << user.allowedBranchIds;
  const auto allowed = [&container](const char* key) {
    return container.read(featureProvider(QString::fromLatin1(key)));
  };
  out.viewPermission = allowed("stockTransfers");
  // Two feature keys stand for the same right here and on the next line; holding either one is
  // enough.
  out.dispatchPermission = allowed("dispatchTransfer") || allowed("stock_transfers_dispatch");
  out.receivePermission = allowed("receiveTransfer") || allowed("stock_transfers_receive");
  return out;
}

// An empty branch id counts as no branch, so a caller never receives an empty string as a key.
std::optional<QString> homeBranch(ProviderContainer& container) {
  const AuthState& auth = container.read(authProvider).state();
  if (!auth.user || !auth.user->branchId || auth.user->branchId->isEmpty()) return std::nullopt;
  return auth.user->branchId;
}

// Without a mounted host the message is dropped silently, so nothing may depend on the user having
// seen it.
void showSnack(const QString& text, SnackKind kind, int durationMs) {
  SnackBarHost* host = scaffoldMessengerKey.currentState();
  if (!host) return;
  SnackBar bar;
  bar.text = text;
  bar.durationMs = durationMs;
  switch (kind) {
    case SnackKind::success:
      bar.background = Tokens::light().success;
      break;
    case SnackKind::warning:
      bar.background = ThemeColors::Palette::Vivid::kOrange800;
      break;
    case SnackKind::failure:
      bar.background = ThemeColors::Palette::Vivid::kRed600;
      break;
    // No background is set, which leaves the bar with its default one.
    case SnackKind::plain:
      break;
  }
  host->showSnackBar(bar);
}

// The conversion has to come before the formatting, because it can change the day: 20:00 UTC on 4
// May is 01:30 on 5 May in Sri Lanka.
QString dateText(const QDateTime& utc) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(utc), QString::fromLatin1(AppDateUtils::kDatePattern));
}

QString dateTimeText(const QDateTime& utc) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(utc),
                                  QString::fromLatin1(AppDateUtils::kDateTimePattern));
}

QString failureText(const std::exception_ptr& failure) { return ErrorText::userMessage(failure); }

// The first state that matches decides, and the right to receive matters only in the dispatched
// branch. If none matches, the text stays empty and the colour invalid, so callers should test the
// text before they draw a banner.
StatusBanner statusBanner(const StockTransferModel& t, bool canReceive) {
  const ColorTokens& tokens = Tokens::light();
  const QString destination = t.toLocationName;
  StatusBanner b;
  // A transfer on the road is handled inside this branch too: being in transit changes the heading
  // only, while the text, colour and button depend on the right to receive.
  if (t.isDispatched()) {
    b.heading = t.isInTransit() ? QStringLiteral("Shipment En Route to Destination")
                                : QStringLiteral("Shipment Dispatched & Awaiting Receipt");
    if (canReceive) {
      b.color = tokens.success;
      b.text = QStringLiteral("Items are awaiting physical verification at ") + destination +
               QStringLiteral(". Click to inspect & receive.");
      b.receiveButton = true;
    } else {
      b.color = tokens.brand;
      b.text = QStringLiteral("Awaiting receipt verification by staff at ") + destination + QLatin1Char('.');
    }
  } else if (t.isReceived()) {
    b.color = tokens.success;
    b.text = QStringLiteral("Fully Received & Committed to ") + destination + QStringLiteral(" Inventory");
    if (!t.receivedByName.isEmpty()) b.text += QStringLiteral(" by ") + t.receivedByName;
  } else if (t.isPartiallyReceived()) {
    b.color = tokens.warning;
    b.text = QStringLiteral("Partially Received with Discrepancies into ") + destination +
             QStringLiteral(" inventory. Missing items have been recorded as transit losses.");
  } else if (t.isDraft()) {
    b.color = tokens.brand;
    b.text = QStringLiteral("Draft Transfer: Stock has not been deducted from ") + t.fromLocationName +
             QStringLiteral(". Dispatch to begin shipment.");
  } else if (t.isCancelled()) {
    b.color = tokens.danger;
    // A reason is quoted after a colon, as in: This transfer was cancelled: "Wrong branch".
    // Without one the sentence just ends with a full stop.
    b.text = QStringLiteral("This transfer was cancelled") +
             (t.cancellationReason.isEmpty() ? QStringLiteral(".")
                                             : QStringLiteral(": \"") + t.cancellationReason + QLatin1Char('"'));
  }
  return b;
}

QString receiveLockNotice(const StockTransferModel& t) {
  return QStringLiteral("Receipt confirmation requires staff assigned to ") + t.toLocationName +
         QStringLiteral(" or business administrator credentials.");
}

Panel::Panel(QColor fill, QColor border, int radius, QWidget* parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius) {}

void Panel::setColors(QColor fill, QColor border) {
  m_fill = std::move(fill);
  m_border = std::move(border);
  update();
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  RoundedFrame::Look look;
  look.fill = m_fill;
  look.border = m_border;
  look.radius = m_radius;
  RoundedFrame::paint(p, rect(), look);
}

// A text that fits is drawn without being elided first (which would shape it
// twice on every paint).
int textWidth(const QFont& font, const QString& text) {
  // One cache serves every caller for the life of the program. It has no lock, so it belongs to
  // the thread that paints.
  static QHash<QString, int> held;
  // The same text is wider in a bold or larger font, so the font is part of the key; the control
  // character keeps the font's key and the text apart.
  const QString key = font.key() + QChar(0x1F) + text;
  if (const auto at = held.constFind(key); at != held.cend()) return *at;
  // Changing texts would otherwise let the cache grow without end. It is emptied as a whole, and
  // the widths still in use are simply measured again.
  if (held.size() > 20000) held.clear();
  const int width = QFontMetrics(font).horizontalAdvance(text);
  held.insert(key, width);
  return width;
}

// A rectangle narrower than its margins can give a negative width, which is raised to zero before
// eliding.
QString elided(const QFont& font, const QString& text, int width) {
  if (textWidth(font, text) <= width) return text;
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

// The font and pen stay set on the painter afterwards, so a caller that needs its own must save
// and restore them.
void paintText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment align) {
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, align, elided(font, text, r.width()));
}

QFont buttonFont() {
  QFont f = AppTextStyles::bodyMedium(false).font();
  f.setPixelSize(13);
  f.setWeight(QFont::DemiBold);
  return f;
}

void paintButton(QPainter& p, const QRect& r, const QString& text, const QColor& color, bool isDark) {
  RoundedFrame::Look look;
  look.border = Tokens::withAlpha(color, 0.6);
  look.fill = Tokens::withAlpha(color, isDark ? 0.14 : 0.06);
  look.radius = Radius::field;
  RoundedFrame::paint(p, r, look);
  paintText(p, r, text, buttonFont(), TextColors::onSurface(color, isDark), Qt::AlignCenter);
}

CardButton::CardButton(const QString& text, const QColor& color, bool isDark, QWidget* parent)
    : QPushButton(text, parent), m_color(color), m_dark(isDark) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void CardButton::setColor(const QColor& color) {
  m_color = color;
  update();
}

void CardButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A disabled button takes the theme's border colour for its frame, fill and label alike.
  paintButton(p, rect(), text(), isEnabled() ? m_color : Tokens::of(m_dark).border, m_dark);
  if (hasFocus()) {
    p.setPen(QPen(Tokens::of(m_dark).brand, 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the whole ring
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Radius::field, Radius::field);
  }
}

QWidget* tag(const QString& text, const QColor& color, bool isDark, QWidget* parent, bool outlined) {
  auto* panel = new Panel(Tokens::withAlpha(color, isDark ? 0.22 : 0.12),
                          outlined ? Tokens::withAlpha(color, 0.5) : QColor(), Radius::small, parent);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 2, 8, 2);
  // The ink is shifted away from the tint behind it, lighter on dark and darker on light, to keep
  // the text readable.
  const QColor ink = isDark ? color.lighter(150) : color.darker(130);
  auto* label = PanelParts::label(text, AppTextStyles::bodySmall(isDark).withWeight(700).withColor(ink), panel);
  row->addWidget(label);
  // A fixed policy keeps a layout from stretching the tag beyond its text and margins.
  panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return panel;
}

}  // namespace TransferUi
