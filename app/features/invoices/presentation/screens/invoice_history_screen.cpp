#include "features/invoices/presentation/screens/invoice_history_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/utils/invoice_page_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCircle = 36;
constexpr int kMaxWidth = 960;

struct Kind {
  LineIcon icon;
  QColor color;
};

Kind kindOf(const QString& action) {
  const QString a = action.toUpper();
  if (a == QLatin1String("CREATED")) return {LineIcon::plus, DocumentColors::kPaid};
  if (a == QLatin1String("PAYMENT_RECORDED")) return {LineIcon::dollarCircle, DocumentColors::kTeal};
  if (a == QLatin1String("STATUS_CHANGED")) return {LineIcon::swapArrows, AppColors::kInfo};
  if (a == QLatin1String("CUSTOMER_RETURN")) return {LineIcon::refresh, DocumentColors::kUnpaid};
  return {LineIcon::document, AppColors::kOrange};
}

QColor tinted(QColor c, double alpha) {
  c.setAlphaF(alpha);
  return c;
}

// The left rail: the kind's circle and, unless last, the line to the next row.
class TimelineRail : public QWidget {
 public:
  TimelineRail(Kind kind, bool last, QWidget* parent) : QWidget(parent), m_kind(kind), m_last(last) {
    setFixedWidth(kCircle + 4);
    setObjectName(last ? QStringLiteral("timelineRailLast") : QStringLiteral("timelineRail"));
  }
  [[nodiscard]] bool hasLine() const { return !m_last; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(2, 2, kCircle, kCircle);
    p.setPen(QPen(m_kind.color, 1.5));
    p.setBrush(tinted(m_kind.color, 0.12));
    p.drawEllipse(circle);
    LineIcons::paint(p, m_kind.icon, circle.adjusted(9, 9, -9, -9), m_kind.color);
    if (!m_last) {
      p.setPen(Qt::NoPen);
      p.setBrush(tinted(m_kind.color, 0.35));
      p.drawRect(QRectF(width() / 2.0 - 1, circle.bottom() + 4, 2, height() - circle.bottom() - 4));
    }
  }

 private:
  Kind m_kind;
  bool m_last;
};

// A tinted tag whose text keeps 4.5:1 on its tint.
QLabel* tag(const QString& text, const QColor& color, QWidget* parent, int px = 11) {
  Pill::Look look;
  look.radius = 6;
  look.padding = QStringLiteral("3px 8px");
  look.fontPixelSize = px;
  look.fontWeight = 700;
  return new Pill(text, color, look, parent);
}

QColor paymentStatusColor(const QString& status) {
  const QString s = status.toLower();
  if (s == QLatin1String("paid")) return DocumentColors::kPaid;
  if (s == QLatin1String("partially_paid")) return AppColors::kWarning;
  return DocumentColors::kUnpaid;
}

}  // namespace

InvoiceHistoryScreen::InvoiceHistoryScreen(ProviderContainer& container, QString invoiceId, QWidget* parent)
    : QWidget(parent), m_container(container), m_id(std::move(invoiceId)) {
  setObjectName(QStringLiteral("invoiceHistoryScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Change History");
  layout->addWidget(new CustomAppBar(container, bar, this));

  m_body = new QStackedWidget(this);
  m_loading =
      CentredColumn::build(m_body, {new ProgressRing(QStringLiteral("Loading history"), 40, AppColors::kPrimary)});
  m_body->addWidget(m_loading);
  m_errorText = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), nullptr, Qt::AlignCenter, true);
  m_errorText->setObjectName(QStringLiteral("historyErrorText"));
  AppButton* retryButton = InvoicePageParts::retryButton(m_dark, [this] { reload(); });
  m_retry = retryButton;
  m_error = CentredColumn::build(m_body, {new IconView(LineIcon::warning, TextColors::error(m_dark), 48),
                                          PanelParts::label(QStringLiteral("Failed to load history logs."),
                                                            AppTextStyles::bodyLarge(m_dark), nullptr, Qt::AlignCenter),
                                          m_errorText, retryButton});
  m_body->addWidget(m_error);
  QColor faded = PanelParts::mutedText(m_dark);
  faded.setAlphaF(0.5);
  m_empty = CentredColumn::build(
      m_body, {new IconView(LineIcon::refresh, faded, 64),
               PanelParts::label(QStringLiteral("No history recorded yet."), AppTextStyles::h3(m_dark), nullptr,
                                 Qt::AlignCenter),
               PanelParts::label(QStringLiteral("System logs and payment status changes will appear here."),
                                 AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)});
  m_body->addWidget(m_empty);

  auto* scroll = new QScrollArea(m_body);
  scroll->setObjectName(QStringLiteral("historyList"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // The timeline top-centred, at most 960 wide.
  auto* page = new QWidget;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(page);
  column->setMaximumWidth(kMaxWidth);
  m_rows = new QVBoxLayout(column);
  m_rows->setContentsMargins(0, 16, 0, 24);
  m_rows->setSpacing(0);
  centre->addStretch(1);
  centre->addWidget(column, 1000);
  centre->addStretch(1);
  scroll->setWidget(page);
  m_list = scroll;
  m_body->addWidget(m_list);
  // The states follow the window's width; they never widen the page.
  m_body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  layout->addWidget(m_body, 1);

  // Watching the log keeps it while the screen shows; closing drops it.
  m_history =
      container.listen(invoiceHistoryProvider(m_id), [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  m_business = container.listen(businessProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  render();
}

InvoiceHistoryScreen::~InvoiceHistoryScreen() = default;

void InvoiceHistoryScreen::reload() { m_container.invalidate(invoiceHistoryProvider(m_id)); }

void InvoiceHistoryScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull to refresh; the error view offers only "Retry".
  if (event->key() == Qt::Key_F5 && m_body->currentWidget() == m_list) {
    reload();
    return;
  }
  QWidget::keyPressEvent(event);
}

QString InvoiceHistoryScreen::shownBody() const {
  QWidget* current = m_body->currentWidget();
  if (current == m_loading) return QStringLiteral("loading");
  if (current == m_error) return QStringLiteral("error");
  if (current == m_empty) return QStringLiteral("empty");
  return QStringLiteral("list");
}

QString InvoiceHistoryScreen::errorText() const { return m_errorText->text(); }

QColor InvoiceHistoryScreen::kindColor(const QString& action) { return kindOf(action).color; }

void InvoiceHistoryScreen::render() {
  const AsyncValue<QList<InvoiceHistoryModel>>& value = m_container.read(invoiceHistoryProvider(m_id)).state();
  if (value.isLoading()) {
    m_body->setCurrentWidget(m_loading);
    return;
  }
  if (value.hasError()) {
    m_errorText->setText(QString(value.error()).remove(QStringLiteral("ApiException:")).trimmed());
    m_body->setCurrentWidget(m_error);
    return;
  }
  if (value.value().isEmpty()) {
    m_body->setCurrentWidget(m_empty);
    return;
  }
  const BusinessState& business = m_container.read(businessProvider).state();
  const QString symbol = CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
  while (QLayoutItem* item = m_rows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QList<InvoiceHistoryModel>& entries = value.value();
  for (int i = 0; i < entries.size(); ++i) {
    m_rows->addWidget(buildTimelineItem(entries.at(i), i == entries.size() - 1, m_dark, symbol));
  }
  m_rows->addStretch();
  m_body->setCurrentWidget(m_list);
}

QWidget* InvoiceHistoryScreen::buildTimelineItem(const InvoiceHistoryModel& entry, bool last, bool isDark,
                                                 const QString& symbol) {
  const Kind kind = kindOf(entry.action);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("timelineItem"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 0, 16, 0);
  line->setSpacing(14);
  line->addWidget(new TimelineRail(kind, last, row));

  auto* card = new QFrame(row);
  card->setObjectName(QStringLiteral("timelineCard"));
  card->setStyleSheet(
      QStringLiteral("QFrame#timelineCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(PanelParts::surface(isDark).name(), PanelParts::neutralBorder(isDark).name()));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);

  auto* top = new QHBoxLayout;
  QLabel* badge = tag(QString(entry.action).replace(QLatin1Char('_'), QLatin1Char(' ')), kind.color, card);
  badge->setObjectName(QStringLiteral("actionBadge"));
  top->addWidget(badge);
  top->addStretch();
  const QLocale en(QLocale::English);
  const QDateTime local = entry.createdAt.toLocalTime();
  QLabel* when = PanelParts::label(en.toString(local, QStringLiteral("dd MMM yyyy")) + QStringLiteral(" at ") +
                                       en.toString(local, QStringLiteral("hh:mm AP")),
                                   AppTextStyles::bodySmall(isDark, true), card);
  when->setObjectName(QStringLiteral("entryTime"));
  top->addWidget(when);
  col->addLayout(top);
  if (!entry.details.isEmpty()) {
    QLabel* details =
        PanelParts::label(entry.details, AppTextStyles::bodyMedium(isDark).withWeight(600), card, Qt::AlignLeft, true);
    details->setObjectName(QStringLiteral("entryDetails"));
    col->addWidget(details);
  }

  auto* box = new QFrame(card);
  box->setObjectName(QStringLiteral("moneyBox"));
  box->setStyleSheet(QStringLiteral("QFrame#moneyBox { background: %1; border-radius: 8px; border: none; }")
                         .arg(PanelParts::fieldFill(isDark).name()));
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(12, 10, 12, 10);
  rows->setSpacing(6);
  const TextStyle labelStyle = AppTextStyles::bodySmall(isDark, true);
  auto addRow = [&](const QString& label, QWidget* value, const QString& name) {
    auto* r = new QHBoxLayout;
    r->addWidget(PanelParts::label(label, labelStyle, box));
    r->addStretch();
    value->setObjectName(name);
    r->addWidget(value);
    rows->addLayout(r);
    return r;
  };
  // The box's fill under every value: each colour kept readable on it.
  const QColor fill = PanelParts::fieldFill(isDark);
  QLabel* status = PanelParts::label(entry.paymentStatus.toUpper(),
                                     AppTextStyles::bodySmall(isDark).withWeight(700).withColor(
                                         TextColors::readable(paymentStatusColor(entry.paymentStatus), fill)),
                                     box);
  addRow(QStringLiteral("Payment Status"), status, QStringLiteral("paymentStatus"));
  const TextStyle bold = AppTextStyles::bodyMedium(isDark).withWeight(700);
  addRow(QStringLiteral("Grand Total"), new CompactAmountText(entry.grandTotal, symbol, bold, Qt::AlignRight),
         QStringLiteral("grandTotal"));
  addRow(QStringLiteral("Amount Paid"),
         new CompactAmountText(entry.paidAmount, symbol,
                               bold.withColor(TextColors::readable(DocumentColors::kTeal, fill)), Qt::AlignRight),
         QStringLiteral("paidAmount"));
  const QColor balanceColor =
      TextColors::readable(entry.balanceAmount > 0 ? DocumentColors::kUnpaid : DocumentColors::kPaid, fill);
  addRow(QStringLiteral("Balance Due"),
         new CompactAmountText(entry.balanceAmount, symbol, bold.withColor(balanceColor), Qt::AlignRight),
         QStringLiteral("balanceAmount"));
  if (entry.paymentMethod && !entry.paymentMethod->isEmpty()) {
    auto* method = new QWidget(box);
    auto* m = new QHBoxLayout(method);
    m->setContentsMargins(0, 0, 0, 0);
    m->setSpacing(6);
    m->addWidget(PanelParts::label(*entry.paymentMethod, AppTextStyles::bodySmall(isDark).withWeight(700), method));
    if (entry.cashSource && !entry.cashSource->isEmpty()) {
      const bool safe = *entry.cashSource == QLatin1String("SAFE");
      QLabel* source = tag(safe ? QStringLiteral("SAFE") : QStringLiteral("DRAWER"),
                           safe ? AppColors::kWarning : AppColors::kInfo, method, 10);
      source->setObjectName(QStringLiteral("cashSourceTag"));
      m->addWidget(source);
    }
    addRow(QStringLiteral("Payment Method"), method, QStringLiteral("paymentMethod"));
  }
  col->addWidget(box);

  auto* by = new QHBoxLayout;
  by->setSpacing(6);
  by->addWidget(new IconView(LineIcon::person, PanelParts::mutedText(isDark), 14, card));
  QLabel* user =
      PanelParts::label(QStringLiteral("Logged by ") + entry.userName, AppTextStyles::bodySmall(isDark, true), card);
  user->setObjectName(QStringLiteral("loggedBy"));
  by->addWidget(user);
  by->addStretch();
  col->addLayout(by);

  auto* cardColumn = new QVBoxLayout;
  cardColumn->setContentsMargins(0, 0, 0, last ? 0 : 16);
  cardColumn->addWidget(card);
  line->addLayout(cardColumn, 1);
  row->setAccessibleName(badge->text() + QStringLiteral(", ") + when->text() + QStringLiteral(", ") + entry.details);
  return row;
}
