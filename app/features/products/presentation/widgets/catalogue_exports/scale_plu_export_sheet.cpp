/*
 * Shows the products that have a scale code in a bottom sheet and exports them as a file to open
 * or share. The constructor builds four pages and the action buttons, then starts loadPreview,
 * whose reply goes through ScalePluPreview::fromJson into the row model. loadPreview and
 * handleExport only set m_loading, m_exporting, m_error and m_status; render turns these into the
 * visible page and the enabled buttons, so it has to follow each change of them. Both are
 * coroutines that can resume after the sheet is closed, so they test a QPointer before touching
 * members again.
 */
#include "features/products/presentation/widgets/catalogue_exports/scale_plu_export_sheet.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/products/domain/repositories/product_repository.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/progress_ring.h"
#include "shared/utils/server_made_file.h"
#include "shared/widgets/share_calls.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Used by the delegate's size hint and by the FitListView, which have to agree on it.
constexpr int kRowHeight = 52;

// The number 12.5 reads "12.50" and a missing or null price "0.00"; a price sent as text is shown
// as it came, with no rounding.
QString priceText(const QJsonValue& price) {
  if (price.isDouble()) return QString::number(price.toDouble(), 'f', 2);
  if (price.isUndefined() || price.isNull()) return QStringLiteral("0.00");
  return price.toVariant().toString();
}

int truncatedCount(const QJsonValue& count) {
  if (!count.isDouble() || !std::isfinite(count.toDouble())) return 0;
  // Clamped before the cast, because converting a double outside int's range is undefined. The
  // fraction is dropped towards zero: 3.9 gives 3.
  return static_cast<int>(std::clamp(std::trunc(count.toDouble()), -2.0e9, 2.0e9));
}

QString textOf(const QJsonValue& value) {
  // Text is kept as sent, so a code "0101" holds its leading zero, while the number 101 can only
  // read "101". Objects, arrays and booleans give an empty text.
  if (value.isString()) return value.toString();
  if (value.isDouble()) return value.toVariant().toString();
  return {};
}

// The rows: a small accent badge "PLU 0101", the name cut with an ellipsis,
// the price line at the right.
class ScalePluRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorTokens& t = Tokens::of(option.widget);
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected)) {
      painter->fillRect(r, Tokens::withAlpha(t.brand, 0.08));
    }
    if (index.row() > 0) painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), t.border);
    QFont small = AppTextStyles::bodySmall(t.isDark).font();
    small.setBold(true);
    // The roles are a contract with ScalePluRowModel::data: UserRole is the code, UserRole + 1 the
    // price line and DisplayRole the name.
    const QString badge = QStringLiteral("PLU ") + index.data(Qt::UserRole).toString();
    const QFontMetrics sm(small);
    const QRect badgeBox(r.left() + 8, r.top() + (r.height() - 24) / 2, sm.horizontalAdvance(badge) + 16, 24);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Tokens::withAlpha(t.brand, 0.14));
    painter->drawRoundedRect(badgeBox, 6, 6);
    painter->setFont(small);
    painter->setPen(t.brand);
    painter->drawText(badgeBox, Qt::AlignCenter, badge);

    const QFont body = AppTextStyles::bodyMedium(t.isDark).font();
    QFont price = body;
    price.setBold(true);
    const QString priceLine = index.data(Qt::UserRole + 1).toString();
    const QFontMetrics pm(price);
    const int priceWidth = pm.horizontalAdvance(priceLine);
    // The price is measured before the name is placed, so it is drawn whole and only the name is
    // cut.
    const QRect priceBox(r.right() - 8 - priceWidth, r.top(), priceWidth, r.height());
    painter->setFont(price);
    painter->setPen(t.text);
    painter->drawText(priceBox, Qt::AlignVCenter | Qt::AlignRight, priceLine);
    const int nameLeft = badgeBox.right() + 12;
    // A long price on a narrow row leaves no room; the width then stops at 0 instead of going
    // negative.
    const int nameWidth = std::max(0, priceBox.left() - 12 - nameLeft);
    painter->setFont(body);
    painter->drawText(QRect(nameLeft, r.top(), nameWidth, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(body).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameWidth));
    painter->restore();
  }
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kRowHeight};
  }
};

}  // namespace

class ScalePluRowModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // Resets the whole list, which is enough here because the rows change only when a preview
  // arrives.
  void setRows(QList<ScalePluRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
  }
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const ScalePluRow& row = m_rows.at(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return row.name;
      case Qt::UserRole:
        return row.code;
      case Qt::UserRole + 1:
        return row.priceLine;
      case Qt::AccessibleTextRole:
        // One sentence for screen readers, since the painted badge and price are not widgets they
        // could find.
        return QStringLiteral("PLU ") + row.code + QStringLiteral(", ") + row.name + QStringLiteral(", ") +
               row.priceLine;
      default:
        return {};
    }
  }

 private:
  QList<ScalePluRow> m_rows;
};

ScalePluPreview ScalePluPreview::fromJson(const QJsonObject& data, const QString& currencySymbol) {
  ScalePluPreview preview;
  // Kept apart from the rows: the count decides whether the export buttons are enabled, the rows
  // decide which page shows.
  preview.count = truncatedCount(data.value(QStringLiteral("count")));
  // A missing or wrongly typed "products" value becomes an empty array, and so a preview with no
  // rows.
  for (const QJsonValue& v : data.value(QStringLiteral("products")).toArray()) {
    const QJsonObject p = v.toObject();
    ScalePluRow row;
    const QJsonValue code = p.value(QStringLiteral("pluCodeString"));
    // Falls back to "plu" only when the text code is missing or null; an empty text code is taken
    // as it is.
    row.code = textOf(code.isUndefined() || code.isNull() ? p.value(QStringLiteral("plu")) : code);
    row.name = textOf(p.value(QStringLiteral("name")));
    const QJsonValue unit = p.value(QStringLiteral("unit"));
    // With the symbol "Rs.", a price of 250 and no unit this reads "Rs. 250.00 / kg".
    row.priceLine = currencySymbol + QLatin1Char(' ') + priceText(p.value(QStringLiteral("price"))) +
                    QStringLiteral(" / ") + (unit.isString() ? unit.toString() : QStringLiteral("kg"));
    preview.rows << row;
  }
  return preview;
}

QString ScalePluExportSheet::fileName(const QDateTime& nowSriLanka, const QString& format) {
  // The name holds the date only, so exports of one format on the same day share a name. A format
  // other than "xlsx" gets ".xls".
  return QStringLiteral("scale_plu_products_") + nowSriLanka.toString(QStringLiteral("yyyy_MM_dd")) +
         (format == QLatin1String("xlsx") ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

// Builds all pages and buttons before the first render and load, because render uses every one of
// them without a null test.
ScalePluExportSheet::ScalePluExportSheet(ProviderContainer& container, bool isDark, QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, true, parent), m_container(container), m_dark(isDark) {
  setObjectName(QStringLiteral("scalePluExportSheet"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(10);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* tile = new IconBadge(LineIcon::tag, ThemeColors::kOnAccent, t.brand, 40, 22, false, this);
  column->addLayout(PanelParts::heading(this, QStringLiteral("Scale PLU Export"), QString(), isDark, tile));

  m_body = new QStackedWidget(this);
  m_body->setObjectName(QStringLiteral("scalePluBody"));
  // Loading or exporting: the ring over the status line.
  auto* ring = new ProgressRing(QStringLiteral("Loading"));
  m_statusLabel = PanelParts::label(m_status, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  m_statusLabel->setObjectName(QStringLiteral("scalePluStatus"));
  m_loadingPage = CentredColumn::build(m_body, {ring, m_statusLabel});
  // The failed preview.
  m_errorLabel = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  m_errorLabel->setObjectName(QStringLiteral("scalePluError"));
  AppButtonOptions retry;
  retry.label = QStringLiteral("Try Again");
  retry.icon = LineIcon::refresh;
  retry.variant = AppButtonVariant::outline;
  retry.height = 44;
  // The state is reset and rendered before the load starts, so the error page and this button give
  // way to the ring at once and a second press cannot start another load.
  retry.onPressed = [this] {
    m_loading = true;
    m_error.reset();
    m_status = QStringLiteral("Loading scale products...");
    render();
    runDetached(loadPreview(), "ScalePluExportSheet.retry");
  };
  auto* tryAgain = new AppButton(retry);
  tryAgain->setObjectName(QStringLiteral("scalePluTryAgain"));
  m_tryAgain = tryAgain;
  auto* failedTitle = PanelParts::label(QStringLiteral("Failed to load scale products"), AppTextStyles::h3(isDark),
                                        nullptr, Qt::AlignCenter, true);
  m_errorPage = CentredColumn::build(
      m_body, {new IconView(LineIcon::exclamationCircle, t.danger, 44), failedTitle, m_errorLabel, tryAgain});
  // No scale items.
  auto* emptyTitle = PanelParts::label(QStringLiteral("No Scale Products Found"), AppTextStyles::h3(isDark), nullptr,
                                       Qt::AlignCenter, true);
  auto* emptyText =
      PanelParts::label(QStringLiteral("Turn on \"Weighted Product (Scale Item)\" on items to assign scale PLU codes."),
                        AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  m_emptyPage = CentredColumn::build(m_body, {new IconView(LineIcon::tag, t.mutedText, 56), emptyTitle, emptyText});
  // The rows.
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  m_list = new FitListView(kRowHeight, QStringLiteral("Scale products"));
  m_list->setObjectName(QStringLiteral("scalePluList"));
  // The list is the parent of the model and the delegate, so both are deleted with it.
  m_model = new ScalePluRowModel(m_list);
  m_list->setModel(m_model);
  m_list->setItemDelegate(new ScalePluRowDelegate(m_list));
  scroll->setWidget(m_list);
  PanelParts::seeThrough(scroll);
  // The order matters: render picks the rows page by its index 3, the fourth page added here.
  for (QWidget* page : {m_loadingPage, m_errorPage, m_emptyPage, static_cast<QWidget*>(scroll)})
    m_body->addWidget(page);
  // Keeps the short pages from shrinking the sheet's body below 220 pixels.
  m_body->setMinimumHeight(220);
  column->addWidget(m_body, 1);

  // The action panel: the .xls export over the share and .xlsx buttons.
  m_actions = new QWidget(this);
  auto* actions = new QVBoxLayout(m_actions);
  actions->setContentsMargins(0, 4, 0, 0);
  actions->setSpacing(10);
  AppButtonOptions xls;
  xls.label = QStringLiteral("Export Scale Sheet (.xls)");
  xls.icon = LineIcon::table;
  xls.fullWidth = true;
  // The second argument chooses the end of the export: true opens the file, false shares it.
  xls.onPressed = [this] { runDetached(handleExport(QStringLiteral("xls"), true), "ScalePluExportSheet.xls"); };
  m_exportXls = new AppButton(xls, m_actions);
  m_exportXls->setObjectName(QStringLiteral("scalePluExportXls"));
  actions->addWidget(m_exportXls);
  auto* row = new QHBoxLayout();
  row->setSpacing(10);
  AppButtonOptions share;
  share.label = QStringLiteral("Share (.xls)");
  share.icon = LineIcon::share;
  share.variant = AppButtonVariant::outline;
  share.height = 46;
  share.fullWidth = true;
  share.onPressed = [this] { runDetached(handleExport(QStringLiteral("xls"), false), "ScalePluExportSheet.share"); };
  m_shareXls = new AppButton(share, m_actions);
  m_shareXls->setObjectName(QStringLiteral("scalePluShareXls"));
  // Copies the share button's look, height and width; the label, icon and action must all be
  // replaced, or this button would share the .xls file.
  AppButtonOptions xlsx = share;
  xlsx.label = QStringLiteral("Excel (.xlsx)");
  xlsx.icon = LineIcon::documentChart;
  xlsx.onPressed = [this] { runDetached(handleExport(QStringLiteral("xlsx"), true), "ScalePluExportSheet.xlsx"); };
  m_exportXlsx = new AppButton(xlsx, m_actions);
  m_exportXlsx->setObjectName(QStringLiteral("scalePluExportXlsx"));
  row->addWidget(m_shareXls, 1);
  row->addWidget(m_exportXlsx, 1);
  actions->addLayout(row);
  column->addWidget(m_actions);
  PanelParts::setTabChain({m_tryAgain, m_list, m_exportXls, m_shareXls, m_exportXlsx});
  setFocusProxy(m_exportXls);

  // Renders first, so the sheet has a page to show while the preview is fetched. The load comes
  // last because a QCoro task runs at once up to its first suspension and may reach render itself.
  render();
  runDetached(loadPreview(), "ScalePluExportSheet.preview");
}

ScalePluExportSheet::~ScalePluExportSheet() = default;

QCoro::Task<> ScalePluExportSheet::open(ProviderContainer& container, QWidget* context, bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Scale PLU Export");
  options.maxHeightFactor = 0.75;
  auto* sheet = new ScalePluExportSheet(container, isDark);
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showBottomSheet<bool>(context, sheet, options);
  // Waits for the sheet's result and drops it; the sheet reports nothing back to its opener.
  co_await std::move(shown);
}

void ScalePluExportSheet::render() {
  m_statusLabel->setText(m_status);
  // The tests run in order of precedence: a running load or export hides an error, an error hides
  // the empty page, and the rows show only when none of these holds.
  if (m_loading || m_exporting) {
    m_body->setCurrentWidget(m_loadingPage);
  } else if (m_error) {
    m_errorLabel->setText(*m_error);
    m_body->setCurrentWidget(m_errorPage);
  } else if (m_preview.rows.isEmpty()) {
    m_body->setCurrentWidget(m_emptyPage);
  } else {
    m_body->setCurrentIndex(3);
  }
  // Hidden while loading and after a failed load, when there is nothing to export. During an
  // export the panel stays in place with its buttons disabled, so the layout does not jump.
  PanelParts::showWhen(m_actions, !m_loading && !m_error);
  // The count comes from the reply and not from the rows shown; 0 leaves the buttons disabled.
  // Testing m_exporting here also keeps a second export from starting during the first.
  const bool enabled = m_preview.count != 0 && !m_exporting;
  for (AppButton* b : {m_exportXls, m_shareXls, m_exportXlsx}) b->setEnabled(enabled);
}

QCoro::Task<> ScalePluExportSheet::loadPreview() {
  // Tracks whether the sheet still exists; it turns null when the sheet is deleted during the
  // wait.
  QPointer<ScalePluExportSheet> self(this);
  // Held as a shared pointer in the coroutine, so the repository lives through the request even if
  // the sheet does not.
  std::shared_ptr<ProductRepository> repository = m_container.readShared(productRepositoryProvider);
  try {
    QCoro::Task<QJsonObject> fetch = repository->getScalePluPreview();
    const QJsonObject data = co_await std::move(fetch);
    // From here on the code uses members, so this test must come before the first of them.
    if (!self) co_return;
    const QString symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
    m_preview = ScalePluPreview::fromJson(data, symbol);
    m_model->setRows(m_preview.rows);
  } catch (const std::exception& e) {
    // Tested again, because the request can also fail after the sheet is closed, and that path
    // skips the test above.
    if (!self) co_return;
    m_error = ServerMadeFile::failureText(e).remove(QStringLiteral("Exception:"));
  }
  // Success and failure both arrive here. The flag is cleared before render, which would otherwise
  // stay on the loading page.
  m_loading = false;
  render();
}

// The format is taken by value: the coroutine goes on after the caller's temporary string is gone,
// so a reference would dangle.
QCoro::Task<> ScalePluExportSheet::handleExport(QString format, bool open) {
  QPointer<ScalePluExportSheet> self(this);
  // The container outlives the sheet: a sheet closed meanwhile still gets its
  // file saved and opened or shared, without toasts.
  ProviderContainer& container = m_container;
  // Set before the first wait, so the render below disables the buttons while the download runs.
  m_exporting = true;
  m_status = format == QLatin1String("xlsx") ? QStringLiteral("Generating Excel file...")
                                             : QStringLiteral("Generating Scale Sheet (.xls)...");
  render();
  try {
    std::shared_ptr<ProductRepository> repository = container.readShared(productRepositoryProvider);
    QCoro::Task<QByteArray> download = repository->downloadScalePluExport(format);
    const QByteArray bytes = co_await std::move(download);
    // An empty reply is made a failure here, so it ends in the same error toast as a failed
    // download and no empty file is delivered.
    if (bytes.isEmpty()) throw std::runtime_error("Export returned 0 bytes");
    ServerMadeFile::Delivery delivery;
    delivery.bytes = bytes;
    // The name uses the shop's date at the time the download finished, not at the press of the
    // button.
    delivery.fileName = fileName(TimeSyncService::instance().nowSriLanka(), format);
    delivery.subject = QStringLiteral("Scale PLU Data (") + delivery.fileName + QLatin1Char(')');
    // The anchor is a place on the sheet, so it is left unset when the sheet has been closed.
    if (self) delivery.anchor = ShareCalls::anchorOf(self);
    delivery.handOn = open ? ServerMadeFile::HandOn::open : ServerMadeFile::HandOn::share;
    QCoro::Task<ServerMadeFile::Outcome> handing = ServerMadeFile::deliver(container, std::move(delivery));
    co_await std::move(handing);
    // Tested after the wait for the delivery, since the sheet may also be closed while the file is
    // being opened or shared.
    if (self) AppToast::showSuccess(QStringLiteral("Exported successfully!"));
  } catch (const std::exception& e) {
    // Not trimmed: a plain failure reads "Export failed:  Export returned 0 bytes".
    if (self) {
      AppToast::showError(QStringLiteral("Export failed: ") +
                          ServerMadeFile::failureText(e).remove(QStringLiteral("Exception:")));
    }
  }
  // Success and failure both come here; clearing the flag and rendering brings back the rows or
  // the empty page and enables the buttons again.
  if (!self) co_return;
  m_exporting = false;
  render();
}
