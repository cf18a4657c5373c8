/*
 * Shows how much of one product each branch holds, in a bottom sheet built over a back end reply.
 * The constructor lays out the fixed parts once and starts the first load; from then on a load
 * ends in render(), which turns the stored state into a loading, error, empty or card page.
 * fetchStock() marks the panel as loading and starts a detached coroutine, which writes either an
 * error or a reply back to the panel. A counter ties every answer to the request that asked for
 * it, so only the newest one is applied. The static show() wraps the panel in the sheet and gives
 * it the way to the transfer form.
 */
#include "features/pos/presentation/widgets/pos_screen/cross_branch_stock_panel.h"

#include "features/pos/data/repositories/pos_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

namespace {

// The stock as the back end sent it (a whole number without decimals).
QString quantityText(const QJsonValue& value) { return QString::number(value.toDouble(0)); }

}  // namespace

// The theme is taken once here: m_dark is kept for the cards that render() makes later, so a theme
// change while the sheet is open does not recolour it.
CrossBranchStockPanel::CrossBranchStockPanel(ProviderContainer& container, QString productId, QString productName,
                                             bool isDark, Navigate navigate, QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 16, true, parent),
      m_container(container),
      m_productId(std::move(productId)),
      m_dark(isDark),
      m_navigate(std::move(navigate)) {
  setObjectName(QStringLiteral("crossBranchStockPanel"));
  // The rule reaches every QLabel below the panel, also those in cards added later, unless a label
  // has a style of its own.
  setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(isDark).name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 12, 16);
  column->setSpacing(8);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Stock Across Branches"), AppTextStyles::h3(isDark), this));
  QLabel* name = PanelParts::label(productName, AppTextStyles::bodySmall(isDark, true), this);
  name->setObjectName(QStringLiteral("stockProductName"));
  // The label has no laid-out width yet, so the name is cut to a fixed 520 pixels in the label's
  // own font. The tooltip keeps the full name.
  name->setText(name->fontMetrics().elidedText(productName, Qt::ElideRight, 520));
  name->setToolTip(productName);
  titles->addWidget(name);
  head->addLayout(titles, 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(isDark), 32, 18, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(head);
  column->addWidget(PanelParts::divider(isDark, this));

  AsyncView::Options states;
  states.isDark = isDark;
  states.loadingName = QStringLiteral("Loading stock");
  states.ringDiameter = 32;
  states.errorStyle = AppTextStyles::bodyMedium(isDark).withColor(TextColors::error(isDark));
  states.errorObjectName = QStringLiteral("stockError");
  states.retryObjectName = QStringLiteral("stockRetry");
  // Retry takes the same path as the first load, so it gets a new load id and the loading page
  // again.
  states.onRetry = [this] { fetchStock(); };
  m_states = new AsyncView(std::move(states), this);
  m_states->setEmptyPage(CentredColumn::build(
      m_states, {PanelParts::label(QStringLiteral("No other branch stock records found."),
                                   AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter)}));
  // The scroll area takes ownership of m_listPage through setWidget. The cards go into that page's
  // layout, which is the one part render() empties and fills again.
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  m_listPage = new QWidget;
  m_cards = new QVBoxLayout(m_listPage);
  m_cards->setContentsMargins(0, 0, 4, 0);
  m_cards->setSpacing(8);
  scroll->setWidget(m_listPage);
  PanelParts::seeThrough(scroll);
  m_states->setContentPage(scroll);
  m_states->setMinimumHeight(180);
  column->addWidget(m_states, 1);

  // The transit line sits outside the state pages, so a figure from an earlier reply stays in view
  // while a reload runs or fails.
  m_transit = new QLabel(this);
  m_transit->setObjectName(QStringLiteral("stockTransit"));
  m_transit->setWordWrap(true);
  // Alpha 36 of 255 is a tint of about 14 %. The colour has to be written with HexArgb below, as
  // the plain name() would drop the alpha and give a solid blue.
  QColor blue = ThemeColors::Palette::kBlue500;
  blue.setAlpha(36);
  m_transit->setStyleSheet(
      QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 8px 12px; }")
          .arg(blue.name(QColor::HexArgb),
               (isDark ? ThemeColors::Palette::kBlue500.lighter(140) : ThemeColors::Palette::kBlue500.darker(150))
                   .name()));
  column->addWidget(m_transit);
  // This has to stay last: fetchStock() renders at once and so uses m_states, m_cards and
  // m_transit.
  fetchStock();
}

// Both ids are percent-encoded so that a reserved character cannot split the query: an id "a&b"
// becomes "a%26b" instead of starting a new parameter.
QString CrossBranchStockPanel::transferLocation(const QString& productId, const QString& fromLocationId) {
  return QStringLiteral("/stock-transfers/create?productId=") + QString::fromUtf8(QUrl::toPercentEncoding(productId)) +
         QStringLiteral("&fromLocationId=") + QString::fromUtf8(QUrl::toPercentEncoding(fromLocationId));
}

// Clears the old error but keeps the old reply, then renders before the request starts so that the
// loading page shows at once. Raising m_loadId makes the answer of any load still under way stale;
// the first load has id 1.
void CrossBranchStockPanel::fetchStock() {
  m_loading = true;
  m_error.reset();
  render();
  runDetached(load(QPointer<CrossBranchStockPanel>(this), &m_container, m_productId, ++m_loadId),
              "pos.crossBranch.load");
}

// Static, with its arguments held by value, because the sheet may close while the request runs.
// After the await the panel may be reached only through self, once that has been checked.
QCoro::Task<> CrossBranchStockPanel::load(QPointer<CrossBranchStockPanel> self, ProviderContainer* container,
                                          QString productId, int loadId) {
  QJsonObject reply;
  std::optional<QString> failure;
  try {
    // The call itself is inside the try as well as the await, so an exception thrown before the
    // first suspension also ends as an error message.
    QCoro::Task<QJsonObject> fetch = container->read(posRepositoryProvider).fetchStockAcrossBranches(productId);
    reply = co_await std::move(fetch);
  } catch (const std::exception& e) {
    failure = ErrorText::userMessage(e);
  } catch (...) {
    failure = ErrorText::userMessage(std::current_exception());
  }
  // Closed meanwhile, or a newer load began: this answer is stale.
  if (!self || self->m_loadId != loadId) co_return;
  self->m_loading = false;
  // A failure leaves m_reply as it was, so the last good figures are still there for the transit
  // line.
  if (failure) {
    self->m_error = failure;
  } else {
    self->m_reply = std::move(reply);
  }
  self->render();
}

// Picks the page in a fixed order: loading, then error, then empty, then cards. The transit line
// is set before these early returns and therefore follows the last good reply in every state. The
// old cards are removed only once a load has succeeded.
void CrossBranchStockPanel::render() {
  const QJsonObject reply = m_reply.value_or(QJsonObject());
  const double transit = reply.value(QStringLiteral("inTransitCount")).toDouble(0);
  m_transit->setText(quantityText(reply.value(QStringLiteral("inTransitCount"))) +
                     QStringLiteral(" units currently in transit across branches"));
  // A missing or non-numeric count reads as 0 and hides the line.
  m_transit->setVisible(transit > 0);
  if (m_loading) {
    m_states->showLoading();
    return;
  }
  if (m_error) {
    m_states->showError(*m_error);
    return;
  }
  // A card is hidden at once because deleteLater() leaves it among the children until the event
  // loop runs, and cardTexts() and requestButtons() skip hidden cards. takeAt() hands over the
  // layout item, so it is deleted here; the trailing stretch has no widget and loses just its
  // item.
  while (QLayoutItem* item = m_cards->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const QJsonArray locations = reply.value(QStringLiteral("locations")).toArray();
  if (locations.isEmpty()) {
    m_states->showEmpty();
    return;
  }
  for (const QJsonValue& value : locations) {
    const QJsonObject location = value.toObject();
    const QString name = location.value(QStringLiteral("name")).toString(QStringLiteral("Branch"));
    // A location without "canSell" counts as not selling and is tagged "WAREHOUSE".
    const bool retail = location.value(QStringLiteral("canSell")).toBool(false);
    const double stock = location.value(QStringLiteral("stockLevel")).toDouble(0);
    // The id comes from "locationId" and, where that is missing or empty, from "_id". It becomes
    // the source branch of the transfer.
    QString locationId = location.value(QStringLiteral("locationId")).toString();
    if (locationId.isEmpty()) locationId = location.value(QStringLiteral("_id")).toString();
    // Made without a parent; adding it to m_cards below hands it to the list page.
    auto* card = new SurfacePanel(PanelParts::fieldFill(m_dark), 10, false);
    card->setObjectName(QStringLiteral("branchStockCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 12, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    QLabel* branch = PanelParts::label(name, AppTextStyles::bodyMedium(m_dark).withWeight(700), card);
    branch->setObjectName(QStringLiteral("branchName"));
    titleRow->addWidget(branch);
    const QColor tagColor = retail ? Tokens::light().success : ThemeColors::Palette::kViolet500;
    Pill::Look tagLook;
    tagLook.background = tagColor;
    tagLook.background.setAlpha(36);
    // QColor::darker() with a factor below 100 lightens, so 80 gives a brighter ink on the dark
    // theme, while 190 gives a deeper one on the light theme.
    tagLook.ink = tagColor.darker(m_dark ? 80 : 190);
    tagLook.radius = 4;
    tagLook.padding = QStringLiteral("1px 6px");
    tagLook.fontPixelSize = 10;
    tagLook.fontWeight = 700;
    auto* tag = new Pill(retail ? QStringLiteral("RETAIL") : QStringLiteral("WAREHOUSE"), tagColor, tagLook, card);
    tag->setObjectName(QStringLiteral("branchTag"));
    titleRow->addWidget(tag);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    // Zero and negative stock both take the error colour, matching the test that decides on the
    // "Request" button.
    const QColor stockColor = stock > 0 ? (m_dark ? Tokens::light().success : Tokens::light().success.darker(170))
                                        : TextColors::error(m_dark);
    QLabel* available =
        PanelParts::label(QStringLiteral("Available: ") + quantityText(location.value(QStringLiteral("stockLevel"))) +
                              QStringLiteral(" units"),
                          AppTextStyles::bodySmall(m_dark).withWeight(600).withColor(stockColor), card);
    available->setObjectName(QStringLiteral("branchAvailable"));
    available->setProperty("inStock", stock > 0);
    texts->addWidget(available);
    row->addLayout(texts, 1);
    if (stock > 0) {
      QPushButton* request = PanelParts::filledButton(QStringLiteral("Request"), Tokens::light().brand, card);
      request->setObjectName(QStringLiteral("branchRequest"));
      request->setAccessibleName(QStringLiteral("Request from ") + name);
      // The target and the callback are copied to locals before the sheet is dismissed, so that
      // nothing of the panel or of this lambda is read afterwards. The sheet is dismissed first,
      // then the form is pushed.
      connect(request, &QPushButton::clicked, this, [this, locationId] {
        const QString target = transferLocation(m_productId, locationId);
        Navigate navigate = m_navigate;
        OverlayHost::dismiss(this);
        if (navigate) navigate(target);
      });
      row->addWidget(request);
    }
    m_cards->addWidget(card);
  }
  // The stretch takes the spare height, which keeps a few cards at the top instead of spreading
  // them out.
  m_cards->addStretch(1);
  m_states->showContent();
}

QPushButton* CrossBranchStockPanel::retryButton() const { return m_states->retryButton(); }

QStringList CrossBranchStockPanel::cardTexts() const {
  QStringList out;
  for (auto* card : findChildren<QWidget*>(QStringLiteral("branchStockCard"))) {
    // Skips cards of an earlier render that still await deletion. isHidden() looks at the card's
    // own flag, so the result does not depend on the panel being on screen.
    if (card->isHidden()) continue;
    out << card->findChild<QLabel*>(QStringLiteral("branchName"))->text() + QStringLiteral(" | ") +
               card->findChild<QLabel*>(QStringLiteral("branchTag"))->text() + QStringLiteral(" | ") +
               card->findChild<QLabel*>(QStringLiteral("branchAvailable"))->text();
  }
  return out;
}

QList<QPushButton*> CrossBranchStockPanel::requestButtons() const {
  QList<QPushButton*> out;
  for (auto* b : findChildren<QPushButton*>(QStringLiteral("branchRequest"))) {
    // The card is tested, not the button: hiding a card does not set the hidden flag of its
    // children.
    if (!b->parentWidget()->isHidden()) out << b;
  }
  return out;
}

// The label holds a text even at zero units, so its hidden flag decides whether there is anything
// to report.
QString CrossBranchStockPanel::transitText() const { return m_transit->isHidden() ? QString() : m_transit->text(); }

QCoro::Task<> CrossBranchStockPanel::show(QWidget* context, ProviderContainer& container, QString productId,
                                          QString productName) {
  // The router is looked up before the sheet opens. Without one, navigate stays empty and
  // "Request" just closes the sheet.
  AppRouter* router = AppRouter::of(context);
  Navigate navigate;
  if (router) {
    navigate = [router](const QString& location) {
      // The small coroutine drops the result of the push, as the detached task returns nothing. It
      // captures nothing and takes the task as a parameter, so its own frame keeps the task alive
      // after the lambda is gone.
      runDetached([](QCoro::Task<std::any> t) -> QCoro::Task<> { co_await std::move(t); }(router->push(location)),
                  "pos.crossBranch.request");
    };
  }
  OverlayOptions options;
  options.title = QStringLiteral("Stock Across Branches");
  options.maxHeightFactor = 0.75;
  auto* panel = new CrossBranchStockPanel(container, std::move(productId), std::move(productName),
                                          PanelParts::isDark(context), std::move(navigate));
  // The sheet's result has no use here; awaiting it makes show() complete when the sheet closes.
  QCoro::Task<std::optional<bool>> open = OverlayHost::showBottomSheet<bool>(context, panel, std::move(options));
  co_await std::move(open);
}
