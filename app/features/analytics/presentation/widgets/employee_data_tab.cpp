/*
 * Builds a grid of cards that compare people by the invoices and quotations they created. Changes
 * in the signed-in user or the employee list schedule a new render through the base class.
 * Building reads the current state of the providers, merges the user, the staff and the document
 * creators into one list of figures, and turns each entry into a tappable card whose tap passes
 * the person's id and name to the callback. The column count comes from layoutKey, and the list of
 * cards is refilled on each build, so pointers taken from it earlier should not be kept.
 */
#include "features/analytics/presentation/widgets/employee_data_tab.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/providers/analytics_documents_provider.h"
#include "features/analytics/presentation/utils/analytics_rankings.h"
#include "features/analytics/presentation/widgets/analytics_glass_card.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/employees/presentation/providers/employees_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/tap_frame.h"
#include "shared/widgets/charts/meter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLabel* employeeDataText(const QString& text, const TextStyle& style, QWidget* parent) {
  auto* label = new ElidedLabel(text, parent);
  style.applyTo(label);
  // A minimum width of 1 lets the layout squeeze the label below the width of its text; otherwise
  // a long name or e-mail could force the card wider than its column.
  label->setMinimumWidth(1);
  return label;
}

// A person's card: rounded, on the surface, with a thin border; a focus ring
// while it has the keys.
class EmployeeCard : public TapFrame {
 public:
  EmployeeCard(bool dark, std::function<void()> onTap) : TapFrame(std::move(onTap)), m_dark(dark) {
    setObjectName(QStringLiteral("employeeCard"));
    // Strong focus lets the card be reached by Tab as well as by click, and paintEvent shows that
    // focus as a ring.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTokens& t = Tokens::of(m_dark);
    p.setPen(hasFocus() ? QPen(t.brand, 2) : QPen(PanelParts::neutralBorder(m_dark), 1));
    p.setBrush(underMouse() ? Tokens::blend(PanelParts::surface(m_dark), t.brand, 0.03) : PanelParts::surface(m_dark));
    // The outline is inset by 1 pixel because a pen is centred on its path: half of the 2 pixel
    // focus ring falls outside the path and would be cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
  }
  void enterEvent(QEnterEvent* e) override {
    TapFrame::enterEvent(e);
    // paintEvent picks its fill from underMouse, so entering and leaving must each ask for a
    // repaint or the hover tint would lag behind.
    update();
  }
  void leaveEvent(QEvent* e) override {
    TapFrame::leaveEvent(e);
    update();
  }

 private:
  bool m_dark;
};

// The round avatar with the name's first letter.
class EmployeeAvatar : public QWidget {
 public:
  EmployeeAvatar(const QString& letter, const QColor& color, QWidget* parent)
      : QWidget(parent), m_letter(letter), m_color(color) {
    setFixedSize(48, 48);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(m_color, 0.12));
    p.drawEllipse(QRectF(rect()));
    p.setPen(m_color);
    // Only the font is taken from this style, and the letter's colour is the pen set above, so the
    // light variant serves both themes.
    p.setFont(AppTextStyles::bodyLarge(false).withSize(18).withWeight(800).font());
    p.drawText(rect(), Qt::AlignCenter, m_letter);
  }

 private:
  QString m_letter;
  QColor m_color;
};

}  // namespace

EmployeeDataTab::EmployeeDataTab(ProviderContainer& container, AppRouter& router,
                                 std::function<void(const QString& id, const QString& name)> onEmployeeChosen,
                                 QWidget* parent)
    : RankingTabBase(container, router, true, QStringLiteral("employeeDataTab"), parent),
      m_onChosen(std::move(onEmployeeChosen)) {
  // The listeners hold a guarded pointer, so a notification that arrives after the tab is gone
  // does nothing.
  const QPointer<EmployeeDataTab> self(this);
  const auto again = [self] {
    if (self) self->scheduleRender();
  };
  m_watches.push_back(container.listen(authProvider, again));
  m_watches.push_back(container.listen(employeesProvider, again));
  // This call stands in the constructor's body because a virtual call made while the base class is
  // still being built would not reach this class's buildCards and layoutKey. m_onChosen and the
  // watches are in place by then.
  start();
}

EmployeeDataTab::~EmployeeDataTab() = default;

int EmployeeDataTab::layoutKey() const {
  // n cards of 300 with gaps of 16 need 316n - 16 pixels, so one gap is added before dividing,
  // after 32 pixels are taken off the width. At 964 this gives 948 / 316 = 3 columns, at 963 it
  // gives 2. The lower bound of 1 covers very narrow widths, where the division yields 0.
  const int byWidth = std::max(1, (width() - 32 + 16) / (300 + 16));
  // The smaller count wins: the device class sets the most columns allowed, and the width can
  // reduce them.
  return std::min(ResponsiveUtils::gridColumns(ResponsiveUtils::getDeviceType(this)), byWidth);
}

void EmployeeDataTab::buildCards(QVBoxLayout* column) {
  const bool dark = m_dark;
  const ColorTokens& t = Tokens::of(dark);
  const QString& symbol = inputs().currencySymbol;
  const AnalyticsDocumentsState& docs = m_container.read(analyticsDocumentsProvider).state();
  // With nobody signed in this stays empty, and the people then come from the staff and the
  // documents alone.
  std::optional<AnalyticsRankings::SignedInPerson> user;
  if (const std::optional<UserModel>& u = m_container.read(authProvider).state().user) {
    user = AnalyticsRankings::SignedInPerson{u->id, u->fullName, u->email};
  }
  const AsyncValue<QList<EmployeeModel>>& staff = m_container.read(employeesProvider).state();
  // While the staff list has no value, an empty list stands in for it, so the cards can already be
  // built from the user and the documents; the employeesProvider watch renders again when its
  // state changes.
  const QList<EmployeeModel> employees = staff.hasValue() ? staff.value() : QList<EmployeeModel>{};
  const QList<AnalyticsRankings::PersonFigures> people =
      AnalyticsRankings::personMap(user, employees, docs.invoices.records, docs.quotations.records);
  const double business = AnalyticsRankings::businessTotal(docs.invoices.records);
  // The list is emptied before the early return below, so cards() reports nothing in the empty
  // state rather than the cards of an earlier build.
  m_cards.clear();
  if (people.isEmpty()) {
    auto* empty = new QWidget;
    auto* col = new QVBoxLayout(empty);
    col->setContentsMargins(0, 80, 0, 80);
    col->addWidget(new IconView(LineIcon::people, t.mutedText, 64, empty), 0, Qt::AlignHCenter);
    col->addWidget(PanelParts::label(QStringLiteral("No employee performance data available."),
                                     AppTextStyles::bodyMedium(dark, true), empty, Qt::AlignCenter));
    column->addWidget(empty);
    return;
  }
  QList<QWidget*> cells;
  const QPointer<EmployeeDataTab> self(this);
  for (const AnalyticsRankings::PersonFigures& person : people) {
    // The tap callback runs long after this function has returned, so it needs its own copies of
    // the id and name; `person` refers into a local list.
    const QString id = person.id;
    const QString name = person.name;
    auto* card = new EmployeeCard(dark, [self, id, name] {
      if (self && self->m_onChosen) self->m_onChosen(id, name);
    });
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    // The role colour separates owners from the rest, whereas the avatar uses the brand colour for
    // everyone.
    const QColor badge = AnalyticsRankings::isOwnerRole(person.role) ? t.brand : analyticspalette::kAzure;
    head->addWidget(new EmployeeAvatar(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), t.brand, card));
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    QLabel* nameLabel = employeeDataText(name, AppTextStyles::bodyLarge(dark).withWeight(700), card);
    nameLabel->setObjectName(QStringLiteral("employeeName"));
    who->addWidget(nameLabel);
    if (!person.email.isEmpty()) {
      QLabel* email = employeeDataText(person.email, AppTextStyles::bodySmall(dark, true), card);
      email->setObjectName(QStringLiteral("employeeEmail"));
      who->addWidget(email);
    }
    // The name column takes all the spare width, and its labels can shrink, which leaves the role
    // pill beside it its own room.
    head->addLayout(who, 1);
    Pill::Look pill;
    pill.fill = 0.10;
    pill.radius = 10;
    pill.fontPixelSize = 10;
    pill.fontWeight = 700;
    pill.ink = badge;
    auto* role = new Pill(person.role, badge, pill, card);
    role->setObjectName(QStringLiteral("employeeRole"));
    head->addWidget(role, 0, Qt::AlignTop);
    col->addLayout(head);
    col->addSpacing(20);
    col->addWidget(PanelParts::divider(dark, card));
    col->addSpacing(20);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(16);
    // Both halves of the figures row share one layout and differ only in this table. The object
    // names are the handles by which the count labels can be found.
    const struct {
      const char* caption;
      double total;
      int count;
      const char* noun;
      const char* object;
    } halves[] = {{"Total Invoiced", person.invoiceTotal, person.invoiceCount, "invoice", "invoiceCount"},
                  {"Total Quotations", person.quotationTotal, person.quotationCount, "quotation", "quotationCount"}};
    for (int i = 0; i < 2; ++i) {
      // The rule is added before the second half, so it lands between the two.
      if (i == 1) {
        figures->addWidget(new AnalyticsVerticalRule(dark, 40, card), 0, Qt::AlignVCenter);
      }
      auto* half = new QVBoxLayout;
      half->setSpacing(2);
      half->addWidget(
          employeeDataText(QString::fromLatin1(halves[i].caption), AppTextStyles::bodySmall(dark, true), card));
      half->addWidget(new CompactAmountText(
          halves[i].total, symbol, AppTextStyles::bodyLarge(dark).withSize(16).withWeight(900), std::nullopt, card));
      QLabel* count =
          employeeDataText(AnalyticsRankings::countLine(halves[i].count, QString::fromLatin1(halves[i].noun)),
                           AppTextStyles::bodySmall(dark, true).withSize(11), card);
      count->setObjectName(QString::fromLatin1(halves[i].object));
      half->addWidget(count);
      figures->addLayout(half, 1);
    }
    col->addLayout(figures);
    // The card is announced as one sentence, such as "Ann, Owner" followed by the invoice count;
    // the share is appended below when there is one.
    QString spoken = name + QStringLiteral(", ") + person.role + QStringLiteral(", ") +
                     AnalyticsRankings::countLine(person.invoiceCount, QStringLiteral("invoice"));
    // A person with nothing invoiced gets no share row, and a positive personal total is what
    // makes a share of the business total meaningful.
    if (person.invoiceTotal > 0) {
      const double share = AnalyticsRankings::salesShare(person, business);
      col->addSpacing(20);
      auto* shareRow = new QHBoxLayout;
      shareRow->addWidget(
          employeeDataText(QStringLiteral("Sales Share"), AppTextStyles::bodySmall(dark, true).withWeight(700), card),
          1);
      // The share is a fraction: 0.25 is passed as 25 to the percent text but stays 0.25 for the
      // meter below.
      QLabel* shareText = PanelParts::label(
          PLFigures::percentText(share * 100),
          AppTextStyles::bodySmall(dark).withSize(12).withWeight(800).withColor(t.brand), card, Qt::AlignRight);
      shareText->setObjectName(QStringLiteral("salesShare"));
      shareRow->addWidget(shareText);
      col->addLayout(shareRow);
      col->addSpacing(6);
      col->addWidget(new MeterBar(
          MeterBar::Look{t.brand, dark ? ChartColors::kCharcoal : ThemeColors::Palette::Vivid::kGrey100, 3, 6}, share,
          card));
      // The spoken share reuses the label's text, so what is read out and what is shown are
      // rounded alike.
      spoken += QStringLiteral(", sales share ") + shareText->text();
    }
    // Cards without the share row are shorter in content; the stretch takes up the extra height so
    // that their content stays at the top.
    col->addStretch(1);
    card->setAccessibleName(spoken);
    // Mouse events pass through the children to the card, so a click on a label or the meter
    // counts as a tap on the card. The search is recursive and must run after the last child has
    // been added.
    for (QWidget* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    cells << card;
    m_cards << card;
  }
  // layoutKey supplies the column count here as well, so the grid follows the same width rule that
  // the base class can query.
  column->addWidget(new ResponsiveGridRow(cells, 16, 16, layoutKey()));
  PanelParts::setTabChain(cells);
}
