/*
 * Lays out a titled page whose list is drawn entirely by a delegate, with no widget per row. A
 * read-only list model hands each entry out by role, the delegate paints it as a card, and its
 * mouse handling turns a left-button release on a painted button into a row and an action. The
 * screen's callback then looks the company up in the model by that row and shows a warning toast;
 * the model stays unchanged. Painting and hit testing both take the button places from buttonRect,
 * and the card height has to agree with the steps in paint.
 */
#include "features/auth/presentation/screens/admin_pending_screen.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

struct PendingRegistration {
  QString company;
  QString owner;
  QString phone;
  QString licenseId;
};

class PendingRegistrationModel : public QAbstractListModel {
 public:
  // Starting at kCompanyRole lets code that knows only a plain QAbstractItemModel read the
  // company, as the toast callback does. The others count on from it, so phoneRole is Qt::UserRole
  // + 3; a role inserted in the middle shifts those after it.
  enum Role { companyRole = AdminPendingScreen::kCompanyRole, ownerRole, phoneRole, licenseRole };

  explicit PendingRegistrationModel(QList<PendingRegistration> entries, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  // The two placeholder entries of the queue.
  static QList<PendingRegistration> sampleEntries();

 private:
  QList<PendingRegistration> m_entries;
};

// Paints an entry as a card: the company, the three labelled rows, a divider
// and the two buttons; a click on a button reports it.
class PendingRegistrationDelegate : public QStyledItemDelegate {
 public:
  using Action = AdminPendingScreen::Action;

  PendingRegistrationDelegate(bool dark, std::function<void(int row, Action)> onAction, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  bool m_dark;
  // Receives the model row and the chosen action. It may be empty: a hit on a button is then still
  // consumed, but nothing is reported.
  std::function<void(int, Action)> m_onAction;
};

constexpr int kPadding = 20;
constexpr int kGap = 16;  // between cards
constexpr int kTitleHeight = 28;
constexpr int kRowHeight = 26;
constexpr int kButtonHeight = 40;
const QColor& kPendingGreen = Tokens::light().success;

// Adds up the vertical steps that paint takes: 20 + 28 + 8 + 78 + 12 + 1 + 12 + 40 + 20 = 219. The
// rows are measured from the card's top and the buttons from its bottom, so a step changed in only
// one of the two places makes them drift apart.
int cardHeight() { return kPadding + kTitleHeight + 8 + 3 * kRowHeight + 12 + 1 + 12 + kButtonHeight + kPadding; }

PendingRegistrationModel::PendingRegistrationModel(QList<PendingRegistration> entries, QObject* parent)
    : QAbstractListModel(parent), m_entries(std::move(entries)) {}

int PendingRegistrationModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is itself an entry and has no children.
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant PendingRegistrationModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_entries.size()) return {};
  const PendingRegistration& e = m_entries[index.row()];
  switch (role) {
    // The company doubles as display and accessible text, which gives a row made only of painted
    // pixels a readable name.
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case companyRole:
      return e.company;
    case ownerRole:
      return e.owner;
    case phoneRole:
      return e.phone;
    case licenseRole:
      return e.licenseId;
    default:
      return {};
  }
}

QList<PendingRegistration> PendingRegistrationModel::sampleEntries() {
  return {{QStringLiteral("Sample Trading Co."), QStringLiteral("Sample Owner One"), QStringLiteral("0770000001"),
           QStringLiteral("REG-SAMPLE-0001")},
          {QStringLiteral("Example Services Ltd."), QStringLiteral("Sample Owner Two"), QStringLiteral("0770000002"),
           QStringLiteral("REG-SAMPLE-0002")}};
}

PendingRegistrationDelegate::PendingRegistrationDelegate(bool dark, std::function<void(int, Action)> onAction,
                                                         QObject* parent)
    : QStyledItemDelegate(parent), m_dark(dark), m_onAction(std::move(onAction)) {}

QSize PendingRegistrationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The gap belongs to the item and lies below the card, so a row takes 219 + 16 = 235 pixels.
  // Both buttonRect and paint take the gap off again.
  return {option.rect.width(), cardHeight() + kGap};
}

}  // namespace

// Measures from the card's bottom and right edges. QRect's bottom() and right() are the last
// pixels inside, hence the + 1 terms. For an item at 0,0 of 392 by 235 the card's bottom is 218
// and top becomes 218 - 20 - 40 + 1 = 159, which is also where paint arrives 13 pixels below its
// divider at 146.
QRect AdminPendingScreen::buttonRect(const QRect& itemRect, Action action) {
  const QRect card = itemRect.adjusted(0, 0, 0, -kGap);
  const int top = card.bottom() - kPadding - kButtonHeight + 1;
  // 180 and 160 wide when the card has room, else sharing what there is.
  const int room = card.width() - 2 * kPadding - 12;
  // 340 is 180 + 160, and 9/17 keeps that ratio. A card 300 wide has room for 248: approve gets
  // 248 * 9 / 17 = 131 and reject the remaining 117, so the two fill the room exactly despite the
  // integer division.
  const int approveWidth = room >= 340 ? 180 : room * 9 / 17;
  const int rejectWidth = room >= 340 ? 160 : room - approveWidth;
  // In a card 392 wide, approve starts at 391 - 20 - 180 + 1 = 192 and reject at 192 - 12 - 160 =
  // 20, flush with the left padding. Wider cards leave the spare space on the left.
  const int approveLeft = card.right() - kPadding - approveWidth + 1;
  if (action == Action::approve) return {approveLeft, top, approveWidth, kButtonHeight};
  return {approveLeft - 12 - rejectWidth, top, rejectWidth, kButtonHeight};
}

namespace {

void PendingRegistrationDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  const bool dark = m_dark;
  // The view uses one painter for row after row, so the font, pen, brush and render hint set here
  // must be undone by the restore at the end.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect.adjusted(0, 0, -1, -kGap);
  p->setPen(QPen(Tokens::of(dark).border, 1));
  p->setBrush(dark ? ThemeColors::kCharcoalCard : ThemeColors::kOnAccent);
  // Insetting by half the pen width keeps the one-pixel border inside the card and on whole
  // pixels.
  p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

  const int left = card.left() + kPadding;
  const int width = card.width() - 2 * kPadding;
  int y = card.top() + kPadding;
  const TextStyle title = AppTextStyles::h3(dark);
  p->setFont(title.font());
  p->setPen(title.color);
  p->drawText(QRect(left, y, width, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(title.font())
                  .elidedText(index.data(PendingRegistrationModel::companyRole).toString(), Qt::ElideRight, width));
  y += kTitleHeight + 8;

  const TextStyle label = AppTextStyles::bodyMedium(dark, true);
  const TextStyle value = AppTextStyles::bodyMedium(dark).withWeight(600);
  const std::pair<const char*, int> rows[] = {{"Owner:", PendingRegistrationModel::ownerRole},
                                              {"License ID:", PendingRegistrationModel::licenseRole},
                                              {"Contact Phone:", PendingRegistrationModel::phoneRole}};
  for (const auto& [caption, role] : rows) {
    const QString text = QString::fromUtf8(caption);
    p->setFont(label.font());
    p->setPen(label.color);
    const int captionWidth = QFontMetrics(label.font()).horizontalAdvance(text);
    p->drawText(QRect(left, y, captionWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
    p->setFont(value.font());
    p->setPen(value.color);
    const int valueLeft = left + captionWidth + 8;
    // The value starts 8 pixels after its own caption, so the values do not form a column. In a
    // very narrow card the caption may use up the width; the lower bound of 0 keeps the rectangle
    // from turning negative.
    const int valueWidth = std::max(0, left + width - valueLeft);
    p->drawText(QRect(valueLeft, y, valueWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(value.font()).elidedText(index.data(role).toString(), Qt::ElideRight, valueWidth));
    y += kRowHeight;
  }
  y += 12;
  p->setPen(QPen(Tokens::of(dark).border, 1));
  p->drawLine(left, y, left + width, y);

  const QFont buttonFont = AppTextStyles::bodyMedium(dark).withWeight(700).font();
  p->setFont(buttonFont);
  // The red outlined "Reject Profile" with a cross.
  const QRect reject = AdminPendingScreen::buttonRect(option.rect, Action::reject);
  p->setPen(QPen(Tokens::light().danger, 1.5));
  p->setBrush(Qt::NoBrush);
  // The inset of 0.75 is half of the 1.5 pen, so the outline stays within the rectangle that takes
  // the clicks.
  p->drawRoundedRect(QRectF(reject).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
  LineIcons::paint(*p, LineIcon::close, QRectF(reject.left() + 14, reject.center().y() - 8, 16, 16),
                   Tokens::light().danger);
  p->setPen(Tokens::light().danger);
  const QFontMetrics buttonMetrics(buttonFont);
  const auto fitted = [&buttonMetrics](const QString& text, const QRect& box) {
    return buttonMetrics.elidedText(text, Qt::ElideRight, box.width());
  };
  // The text begins after the icon: 14 margin + 16 icon + 6 space = 36. The 8 on the right keeps
  // an elided text off the border.
  const QRect rejectText = reject.adjusted(36, 0, -8, 0);
  p->drawText(rejectText, Qt::AlignLeft | Qt::AlignVCenter, fitted(QStringLiteral("Reject Profile"), rejectText));
  // The green "Approve Company" with a check mark.
  const QRect approve = AdminPendingScreen::buttonRect(option.rect, Action::approve);
  p->setPen(Qt::NoPen);
  p->setBrush(kPendingGreen);
  p->drawRoundedRect(QRectF(approve), 10, 10);
  LineIcons::paint(*p, LineIcon::check, QRectF(approve.left() + 14, approve.center().y() - 8, 16, 16),
                   ThemeColors::kOnAccent);
  p->setPen(ThemeColors::kOnAccent);
  const QRect approveText = approve.adjusted(36, 0, -8, 0);
  p->drawText(approveText, Qt::AlignLeft | Qt::AlignVCenter, fitted(QStringLiteral("Approve Company"), approveText));
  p->restore();
}

// The view passes mouse events for a row here with the row's rectangle in option.rect, the same
// one paint gets, so the hit areas match the drawn buttons. Returning true marks the event as
// handled; a release elsewhere on the card, or between the buttons, returns false.
bool PendingRegistrationDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const QPoint at = mouse->position().toPoint();
  for (const Action action : {Action::reject, Action::approve}) {
    if (AdminPendingScreen::buttonRect(option.rect, action).contains(at)) {
      if (m_onAction) m_onAction(index.row(), action);
      return true;
    }
  }
  return false;
}

}  // namespace

QString AdminPendingScreen::unavailableText(Action action, const QString& company) {
  const QString verb = action == Action::approve ? QStringLiteral("Approving") : QStringLiteral("Rejecting");
  return verb + QStringLiteral(" registrations is not available yet: nothing was sent for ") + company +
         QLatin1Char('.');
}

AdminPendingScreen::AdminPendingScreen(ProviderContainer& container, AppRouter&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("adminPendingScreen"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(8);
  col->addWidget(new AppBarConfigurator(container, AppBarSettings{.title = QStringLiteral("Admin Console")}, this));
  // The page follows the theme setting.
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  col->addWidget(PanelParts::label(QStringLiteral("Pending Registrations Queue"), AppTextStyles::h2(dark), this,
                                   Qt::AlignLeft, true));
  col->addWidget(PanelParts::label(QStringLiteral("Review registrations details and verify company licenses."),
                                   AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
  col->addSpacing(16);

  m_model = new PendingRegistrationModel(PendingRegistrationModel::sampleEntries(), this);
  // Neither setModel nor setItemDelegate takes ownership, so the model and the delegate are
  // children of the screen. That also keeps the captured this valid whenever the delegate calls
  // back.
  auto* delegate = new PendingRegistrationDelegate(
      dark,
      [this](int row, Action action) {
        const QString company = m_model->index(row, 0).data(kCompanyRole).toString();
        AppToast::showWarning(unavailableText(action, company));
      },
      this);
  m_list = new QListView(this);
  m_list->setObjectName(QStringLiteral("pendingRegistrations"));
  m_list->setModel(m_model);
  m_list->setItemDelegate(delegate);
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setSelectionMode(QAbstractItemView::NoSelection);
  // A row is 235 pixels tall, so scrolling item by item would jump by whole cards.
  m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Holds because sizeHint gives each row the same height; a card whose height depends on its
  // entry would need this removed.
  m_list->setUniformItemSizes(true);
  // Lets the page show through in the gaps between the cards and beside their rounded corners.
  m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  m_list->viewport()->setAutoFillBackground(false);
  col->addWidget(m_list, 1);
}

AdminPendingScreen::~AdminPendingScreen() = default;
