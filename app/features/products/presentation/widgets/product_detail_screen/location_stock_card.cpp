/*
 * Shows a product's stock per branch and redraws the whole body whenever the distribution data or
 * the stock-transfer right changes. Everything on screen goes through build(): it folds the
 * provider's state into m_shown and m_failed, empties m_body, then draws an error, a loading ring,
 * an empty note or the branch list. The refresh and retry buttons draw nothing themselves; they
 * invalidate the provider, whose listener leads back to build(). The header sits outside m_body,
 * so the refresh button outlives each redraw, while the other widget pointers are reset and filled
 * again by it.
 */
#include "features/products/presentation/widgets/product_detail_screen/location_stock_card.h"

#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_figures.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/location_type_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A thin bar filled to a share.
class LocationShareBar : public QWidget {
 public:
  // `share` is a fraction of the full width, where 1 fills the bar. It is not capped here, so the
  // caller has to keep it at 1 or below.
  LocationShareBar(double share, const QColor& fill, const QColor& track, QWidget* parent)
      : QWidget(parent), m_share(share), m_fill(fill), m_track(track) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_track);
    p.drawRoundedRect(rect(), 2, 2);
    // A zero or negative share leaves just the track, as a rounded rect of no width has nothing to
    // show.
    if (m_share <= 0) return;
    p.setBrush(m_fill);
    // The fill starts at the left edge: a share of 0.25 on a bar 200 wide paints 50. QRectF keeps
    // the fraction of a width that does not come out whole.
    p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 2, 2);
  }

 private:
  double m_share;
  QColor m_fill;
  QColor m_track;
};

}  // namespace

// Builds the fixed header once and leaves all that depends on the data to build(). The last line
// draws the state the provider is in now; the listeners take care of later changes.
ProductLocationStockCard::ProductLocationStockCard(ProviderContainer& container, const ProductModel& product,
                                                   bool isDark, std::function<void(const QString&)> open,
                                                   QWidget* parent)
    : TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent),
      m_container(container),
      m_product(product),
      m_dark(isDark),
      m_open(std::move(open)) {
  setObjectName(QStringLiteral("locationStockCard"));
  setAccessibleName(QStringLiteral("Branch Distribution"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  QBoxLayout* head = DetailUi::header(LineIcon::building, DetailUi::toneColor(DetailTone::brand, isDark),
                                      QStringLiteral("Branch Distribution"), isDark, this);
  m_refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh stock"), PanelParts::mutedText(isDark),
                                     30, 16, this);
  m_refresh->setToolTip(QStringLiteral("Refresh stock"));
  connect(m_refresh, &QPushButton::clicked, this, [this] { reload(); });
  head->addWidget(m_refresh);
  col->addLayout(head);
  // Has to exist before the first build(), which clears and refills this layout and nothing else
  // in the card.
  m_body = new QVBoxLayout;
  m_body->setSpacing(10);
  col->addLayout(m_body);
  m_watch = container.listen(productBranchDistributionProvider(product.id), [this] { build(); });
  // The right decides whether the Transfer button is there, so a change of it redraws the body
  // even when the stock figures stay the same.
  m_transferGate = container.listen(featureProvider(QStringLiteral("stockTransfers")), [this] { build(); });
  build();
}

// Leaves m_shown alone, so the figures on screen stay while the provider loads again. The new ones
// arrive through m_watch.
void ProductLocationStockCard::reload() { m_container.invalidate(productBranchDistributionProvider(m_product.id)); }

// Formats by the product's own unit and weighing flag, so the total, the transit line and the
// branch rows all read alike.
QString ProductLocationStockCard::qty(double quantity) const {
  return DetailFigures::formatQty(m_product.measurementUnit, m_product.isWeighted, quantity);
}

// Can run any number of times: it takes in the provider's state first, then rebuilds the body from
// the members alone.
void ProductLocationStockCard::build() {
  const auto& value = m_container.read(productBranchDistributionProvider(m_product.id)).state();
  // A value replaces the figures and ends a failure; an error just sets the flag. With neither, as
  // during a first load, both members stay as they were, so a retry after a failure keeps the
  // error box up until a value comes.
  if (value.hasValue()) {
    m_shown = value.value();
    m_failed = false;
  } else if (value.hasError()) {
    m_failed = true;
  }
  LayoutClear::clear(m_body);
  // These point at widgets of the body just cleared, so they must not outlast it. Each stays null
  // unless this pass draws its widget, and callers of the accessors have to expect that.
  m_transfer = nullptr;
  m_retry = nullptr;
  m_total = nullptr;
  m_lowLines.clear();
  m_quantities.clear();
  const ColorTokens& t = Tokens::of(m_dark);
  // Comes before the look at m_shown, so a failed reload shows the error even when older figures
  // are still held.
  if (m_failed) {
    m_state = QStringLiteral("error");
    const QColor red = DetailUi::toneColor(DetailTone::red, m_dark);
    TintPanel* box =
        DetailUi::notice(LineIcon::warning, red, QStringLiteral("Failed to load branch stock"), m_dark, this);
    m_retry = PanelParts::textButton(QStringLiteral("Retry"), red, box);
    connect(m_retry, &QPushButton::clicked, this, [this] { reload(); });
    // The cast holds only while the notice panel is laid out by a QBoxLayout; the same goes for
    // the transit notice below.
    static_cast<QBoxLayout*>(box->layout())->addWidget(m_retry);
    m_body->addWidget(box);
    return;
  }
  // Reached only while no figures have ever come and no error is set. A reload with figures in
  // hand goes on to the list.
  if (!m_shown) {
    m_state = QStringLiteral("loading");
    m_body->addWidget(new ProgressRing(QStringLiteral("Loading branch stock"), 22, t.brand, this), 0, Qt::AlignHCenter);
    return;
  }
  const ProductBranchDistributionModel& d = *m_shown;
  if (d.branches.isEmpty()) {
    m_state = QStringLiteral("empty");
    m_body->addWidget(PanelParts::label(QStringLiteral("No branch inventory records found."),
                                        AppTextStyles::bodyMedium(m_dark, true), this));
    return;
  }
  m_state = QStringLiteral("list");
  const QColor brand = DetailUi::toneColor(DetailTone::brand, m_dark);
  const QColor amber = DetailUi::toneColor(DetailTone::amber, m_dark);
  QBoxLayout* sumRow = nullptr;
  TintPanel* summary = DetailUi::headline(QStringLiteral("Total Available Stock"), qty(d.totalAvailableStock), brand,
                                          m_dark, this, &m_total, &sumRow);
  // Without the right, m_transfer stays null and the headline shows the total alone.
  if (m_container.read(featureProvider(QStringLiteral("stockTransfers")))) {
    m_transfer = PanelParts::filledButton(QStringLiteral("Transfer"), t.brand, summary);
    // The handler keeps its own copy of the id and adds it to the route as the query value, so the
    // new transfer starts from this product.
    const QString id = m_product.id;
    connect(m_transfer, &QPushButton::clicked, this, [this, id] {
      if (m_open) m_open(QStringLiteral("/stock-transfers/create?productId=") + id);
    });
    sumRow->addWidget(m_transfer, 0, Qt::AlignVCenter);
  }
  m_body->addWidget(summary);
  if (d.inTransitStock > 0) {
    const QColor purple = DetailUi::toneColor(DetailTone::purple, m_dark);
    TintPanel* transit = DetailUi::notice(
        LineIcon::aeroplane, purple, qty(d.inTransitStock) + QStringLiteral(" currently in transit between branches"),
        m_dark, this);
    static_cast<QBoxLayout*>(transit->layout())->addWidget(new Pill(QStringLiteral("IN TRANSIT"), purple, transit));
    m_body->addWidget(transit);
  }
  for (const BranchStockModel& b : d.branches) {
    // The low mark is the model's own verdict; the threshold is printed further down but not
    // compared here. It turns the border, the quantity and the bar amber together.
    const bool low = b.isLowStock;
    const QColor tone = low ? amber : brand;
    TintPanel::Look rowLook = TintPanel::outlined(t.raisedSurface, m_dark, Radius::control);
    if (low) rowLook.border = amber;
    auto* row = new TintPanel(rowLook, this);
    auto* rowCol = new QVBoxLayout(row);
    rowCol->setContentsMargins(12, 10, 12, 10);
    rowCol->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    QLabel* name = PanelParts::label(b.name, AppTextStyles::bodyMedium(m_dark).withWeight(700), row);
    name->setMinimumWidth(40);
    top->addWidget(name, 1);
    if (b.isDefault) top->addWidget(new Pill(QStringLiteral("DEFAULT"), brand, row));
    top->addWidget(new LocationTypeBadge(b.type, false, m_dark, row));
    const QString shown = qty(b.stock);
    // One entry for each branch, in the order of the rows.
    m_quantities.append(shown);
    top->addWidget(PanelParts::label(shown, AppTextStyles::bodyLarge(m_dark).withWeight(800).withColor(tone), row));
    rowCol->addLayout(top);
    // The branch's part of the business-wide total: 30 of 120 gives 0.25. A total of zero or less
    // gives 0 and avoids the division, negative stock is held at 0, and a branch holding more than
    // the total is held at 1, so the bar never runs past its track.
    const double share = d.totalAvailableStock > 0 ? std::clamp(b.stock / d.totalAvailableStock, 0.0, 1.0) : 0.0;
    rowCol->addWidget(new LocationShareBar(share, tone, Tokens::withAlpha(t.mutedText, 0.2), row));
    if (low) {
      const QString text = QStringLiteral("Low stock at branch (Threshold: ") +
                           DetailFigures::whole(b.lowStockThreshold) + QStringLiteral(")");
      m_lowLines.append(text);
      auto* warn = new QHBoxLayout;
      warn->setSpacing(6);
      warn->addWidget(new IconView(LineIcon::warning, amber, 14, row));
      warn->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(m_dark).withColor(amber).withWeight(600), row),
                      1);
      rowCol->addLayout(warn);
    } else {
      // The blank entry keeps m_lowLines in step with m_quantities, so one index means the same
      // branch in both.
      m_lowLines.append(QString());
    }
    m_body->addWidget(row);
  }
}
