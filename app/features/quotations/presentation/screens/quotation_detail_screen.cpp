#include "features/quotations/presentation/screens/quotation_detail_screen.h"

#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/status_pill.h"
#include "session/providers/feature_gates.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct StatusChoice {
  const char* value;
  const char* label;
  const char* description;
  QColor color;
  LineIcon icon;
};

const QList<StatusChoice>& statusChoices() {
  static const QList<StatusChoice> choices{
      {"draft", "Draft", "Work-in-progress proposal", Tokens::light().warning, LineIcon::pencil},
      {"sent", "Sent", "Delivered/Presented to customer", Tokens::light().brand, LineIcon::mail},
      {"accepted", "Accepted", "Approved and ready for invoice conversion", Tokens::light().success, LineIcon::check},
      {"rejected", "Rejected", "Declined by customer or closed", Tokens::light().danger, LineIcon::close},
  };
  return choices;
}

// One status of the sheet: its icon on a tinted circle, the label (bold and
// in its colour when current) over the description, a check mark when current
// or a chevron.
class StatusRow : public QAbstractButton {
 public:
  StatusRow(const StatusChoice& choice, bool current, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_choice(choice), m_current(current), m_dark(dark) {
    setText(QString::fromLatin1(choice.label));
    setAccessibleName(text());
    setAccessibleDescription(QString::fromLatin1(choice.description) +
                             (current ? QStringLiteral(" (current)") : QString()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {360, 64}; }
  [[nodiscard]] bool isCurrent() const { return m_current; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? QPen(Tokens::light().brand, 2) : Qt::NoPen);
    p.setBrush(underMouse() ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
    p.drawRoundedRect(box, 12, 12);
    const QRectF badge(12, (height() - 40) / 2.0, 40, 40);
    QColor tint = m_choice.color;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    LineIcons::paint(p, m_choice.icon, badge.adjusted(10, 10, -10, -10), m_choice.color);
    const double x = badge.right() + 14;
    const double w = width() - x - 40;
    TextStyle title = AppTextStyles::bodyLarge(m_dark);
    if (m_current) {
      title = title.withWeight(700).withColor(TextColors::readable(m_choice.color, PanelParts::surface(m_dark)));
    }
    p.setFont(title.font());
    p.setPen(title.color);
    p.drawText(QRectF(x, 10, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(w)));
    const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
    p.setFont(muted.font());
    p.setPen(muted.color);
    p.drawText(
        QRectF(x, 34, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(QString::fromLatin1(m_choice.description), Qt::ElideRight, static_cast<int>(w)));
    LineIcons::paint(p, m_current ? LineIcon::check : LineIcon::chevronRight,
                     QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                     m_current ? m_choice.color : PanelParts::mutedText(m_dark));
  }

 private:
  StatusChoice m_choice;
  bool m_current;
  bool m_dark;
};

class StatusSheet : public SurfacePanel {
 public:
  StatusSheet(const QString& current, bool dark) : SurfacePanel(PanelParts::surface(dark), 24, true) {
    setObjectName(QStringLiteral("quotationStatusSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 10, 20, 22);
    col->setSpacing(6);
    auto* handle = new QHBoxLayout;
    handle->addStretch();
    handle->addWidget(new DragHandle(dark, this));
    handle->addStretch();
    col->addLayout(handle);
    col->addWidget(PanelParts::label(QStringLiteral("Update Quotation Status"), AppTextStyles::h3(dark), this));
    QList<QWidget*> chain;
    for (const StatusChoice& choice : statusChoices()) {
      const QString value = QString::fromLatin1(choice.value);
      auto* row = new StatusRow(choice, value == current.toLower(), dark, this);
      connect(row, &QAbstractButton::clicked, this, [this, value] { OverlayHost::pop(this, value); });
      col->addWidget(row);
      chain << row;
      rows << row;
    }
    PanelParts::setTabChain(chain);
  }
  QList<StatusRow*> rows;
};

// A yes-or-no question with "Cancel" and the confirming button.
class ConfirmDialog : public SurfacePanel {
 public:
  ConfirmDialog(const QString& title, const QString& text, const QString& confirm, const QColor& confirmColor,
                const std::optional<QColor>& titleColor, const QString& name, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(name);
    setMaximumWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    TextStyle heading = AppTextStyles::h3(dark);
    if (titleColor) heading = heading.withColor(TextColors::readable(*titleColor, PanelParts::surface(dark)));
    col->addWidget(PanelParts::label(title, heading, this));
    col->addWidget(PanelParts::label(text, AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    auto* yes = PanelParts::filledButton(confirm, confirmColor, this);
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    col->addLayout(buttons);
    PanelParts::setTabChain({cancel, yes});
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(yes, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  }
};

QCoro::Task<bool> ask(QWidget* context, ConfirmDialog* dialog, QString title) {
  OverlayOptions options;
  options.title = std::move(title);
  const std::optional<bool> yes = co_await OverlayHost::showDialog<bool>(context, dialog, options);
  co_return yes&&* yes;
}

}  // namespace

QuotationDetailScreen::QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                                             std::optional<QuotationModel> quotation, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_id(std::move(quotationId)),
      m_quotation(std::move(quotation)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("quotationDetailScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading quotation");
  states.onRetry = [this] { fetchDetails(); };
  m_states = new AsyncView(std::move(states), this);
  m_states->setEmptyPage(CentredColumn::build(
      m_states, {PanelParts::label(QStringLiteral("No quotation data found"), AppTextStyles::bodyMedium(m_dark, true),
                                   nullptr, Qt::AlignCenter)}));
  ResponsiveContentOptions wrap;
  wrap.padding = QMargins(0, 0, 0, 0);
  if (ResponsiveExtensions::isDesktop(this) || ResponsiveExtensions::isTabletLandscape(this)) wrap.maxWidth = 1920;
  layout->addWidget(new ResponsiveContentWrapper(m_states, wrap, this), 1);
  m_list = container.listen(quotationProvider, [] {});
  // The actions and the preview's buttons follow a change of rights.
  m_updateRight = container.listen(featureProvider(QStringLiteral("quotations_update")), [this] { showRecord(); });
  m_deleteRight = container.listen(featureProvider(QStringLiteral("quotations_delete")), [this] { showRecord(); });
  // Opened by its path alone: the spinner until the quotation is loaded by id.
  m_loading = !m_quotation;
  showRecord();
  if (!m_quotation) fetchDetails();
}

QuotationDetailScreen::~QuotationDetailScreen() = default;

QString QuotationDetailScreen::title() const {
  return m_quotation && !m_quotation->quotationNumber.isEmpty() ? m_quotation->quotationNumber
                                                                : QStringLiteral("Quotation Details");
}

bool QuotationDetailScreen::may(const char* permission) const {
  return m_container.read(featureProvider(QString::fromLatin1(permission)));
}

void QuotationDetailScreen::fetchDetails() {
  // Started from the event loop: the button that asked is redrawn by the load.
  QTimer::singleShot(0, this, [this] {
    runDetached(fetchTask(QPointer<QuotationDetailScreen>(this)), "QuotationDetailScreen.fetch");
  });
}

QCoro::Task<> QuotationDetailScreen::fetchTask(QPointer<QuotationDetailScreen> self) {
  if (!self) co_return;
  self->m_loading = true;
  self->m_error.reset();
  self->render();
  const QString id = self->m_id;
  QuotationRepository& repository = self->m_container.read(quotationRepositoryProvider);
  try {
    QCoro::Task<QuotationModel> request = repository.getQuotationDetail(id);
    QuotationModel loaded = co_await std::move(request);
    if (!self) co_return;
    self->m_quotation = std::move(loaded);
    self->m_loading = false;
    self->buildContent();
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_error = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
    self->m_loading = false;
  }
  self->render();
}

QCoro::Task<> QuotationDetailScreen::open(QPointer<QuotationDetailScreen> self, QString location, std::any extra,
                                          bool reload) {
  if (!self) co_return;
  AppRouter* router = &self->m_router;
  co_await router->push(std::move(location), std::move(extra));
  if (self && reload) self->fetchDetails();
}

void QuotationDetailScreen::leave() {
  if (!m_router.pop()) m_router.go(QStringLiteral("/documents?tab=quotations"));
}

QWidget* QuotationDetailScreen::buildStatusPicker() {
  const QuotationModel& q = *m_quotation;
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("quotationStatusCard"));
  card->setStyleSheet(QStringLiteral("QFrame#quotationStatusCard { background: %1; border: 1px solid %2; "
                                     "border-radius: 12px; }")
                          .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 10, 10, 10);
  row->setSpacing(8);
  row->addWidget(PanelParts::label(QStringLiteral("Status: "), AppTextStyles::bodyMedium(m_dark, true), card));
  Pill::Look look;
  look.radius = 6;
  look.padding = QStringLiteral("3px 10px");
  look.fontWeight = 700;
  const ShownStatus shown = q.shownStatus();
  auto* badge = new Pill(StatusPill::textOf(shown, true), StatusLooks::color(shown.role, m_dark), look, card);
  badge->setObjectName(QStringLiteral("quotationStatusBadge"));
  row->addWidget(badge);
  row->addStretch();
  m_changeStatus = nullptr;
  if (q.isActive && may("quotations_update")) {
    m_changeStatus = PanelParts::textButton(QStringLiteral("Change Status"), Tokens::light().brand, card);
    m_changeStatus->setObjectName(QStringLiteral("changeStatusButton"));
    m_changeStatus->setIcon(LineIcons::icon(LineIcon::pencil, Tokens::light().brand, 16));
    QPointer<QuotationDetailScreen> self(this);
    connect(m_changeStatus, &QPushButton::clicked, this,
            [self] { runDetached(showStatusSelectorSheet(self), "QuotationDetailScreen.statusSheet"); });
    row->addWidget(m_changeStatus);
  }
  return card;
}

void QuotationDetailScreen::render() {
  const bool loaded = m_quotation.has_value();
  const bool active = loaded && m_quotation->isActive;
  const QColor iconColor = PanelParts::strongText(m_dark);
  m_actionNames.clear();
  std::vector<AppBarWidgetBuilder> actions;
  const auto add = [&](const QString& name, LineIcon icon, QColor color, std::function<void()> run) {
    m_actionNames << name;
    actions.push_back([name, icon, color, run]() -> QWidget* {
      auto* button = new AppIconButton(name, icon, color, 40, 22);
      QObject::connect(button, &QToolButton::clicked, button, run);
      return button;
    });
  };
  QPointer<QuotationDetailScreen> self(this);
  if (loaded && !active && may("quotations_delete") && may("quotations_update")) {
    add(QStringLiteral("Reactivate Quotation"), LineIcon::refresh, Tokens::light().success,
        [self] { runDetached(showReactivateConfirmDialog(self), "QuotationDetailScreen.reactivate"); });
  }
  if (active && may("quotations_update")) {
    add(QStringLiteral("Edit Quotation"), LineIcon::pencil, iconColor, [self] {
      if (self && self->m_quotation) {
        runDetached(open(self, QStringLiteral("/quotations/create"), *self->m_quotation, true),
                    "QuotationDetailScreen.edit");
      }
    });
  }
  add(QStringLiteral("View History"), LineIcon::history, iconColor, [self] {
    if (self && self->m_quotation) {
      // The id is one encoded segment: an id never opens another route.
      runDetached(
          open(self, QStringLiteral("/quotations/") + ApiConfig::segment(self->m_id) + QStringLiteral("/history"), {},
               false),
          "QuotationDetailScreen.history");
    }
  });
  add(QStringLiteral("Refresh"), LineIcon::refresh, iconColor, [self] {
    if (self) self->fetchDetails();
  });
  CustomAppBarOptions bar;
  bar.title = title();
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);

  // A reload with the quotation held keeps it on screen, its actions held back
  // until the reply.
  m_states->showState(AsyncView::decide(m_loading, loaded, m_error.has_value(), false), m_error.value_or(QString()));
  if (m_preview) m_preview->setDocumentActionsEnabled(!m_acting && !m_loading);
}

void QuotationDetailScreen::showRecord() {
  buildContent();
  render();
}

void QuotationDetailScreen::buildContent() {
  if (!m_quotation) return;
  QPointer<QuotationDetailScreen> self(this);
  QuotationPreviewInputs in;
  in.quotation = *m_quotation;
  in.showDocumentActions = true;
  if (may("quotations_update")) {
    in.onConvertToInvoice = [self] { runDetached(confirmConvert(self), "QuotationDetailScreen.convert"); };
  }
  if (may("quotations_delete")) {
    in.onDelete = [self] { runDetached(confirmDelete(self), "QuotationDetailScreen.delete"); };
  }
  in.statusPanel = buildStatusPicker();
  m_preview = new QuotationStep3Screen(m_container, m_router, std::move(in), m_states);
  m_preview->setDocumentActionsEnabled(!m_acting);
  m_states->setContentPage(m_preview);
}

QCoro::Task<> QuotationDetailScreen::showStatusSelectorSheet(QPointer<QuotationDetailScreen> self) {
  // While a load or a change is on its way the quotation on screen may be stale.
  if (!self || !self->m_quotation || self->m_loading) co_return;
  const QString current = self->m_quotation->status.wire().toLower();
  OverlayOptions options;
  options.title = QStringLiteral("Update Quotation Status");
  const std::optional<QString> chosen =
      co_await OverlayHost::showBottomSheet<QString>(self, new StatusSheet(current, self->m_dark), options);
  if (!self || !chosen || *chosen == current) co_return;
  co_await updateStatus(self, *chosen);
}

QCoro::Task<> QuotationDetailScreen::updateStatus(QPointer<QuotationDetailScreen> self, QString status) {
  if (!self || !self->m_quotation || self->m_loading) co_return;
  if (!self->may("quotations_update")) co_return;
  self->m_loading = true;
  self->render();
  const QString id = self->m_quotation->id;
  const std::shared_ptr<QuotationNotifier> notifier = self->m_container.readShared(quotationProvider);
  try {
    QCoro::Task<std::optional<QuotationModel>> request = notifier->changeQuotationStatus(id, status);
    const std::optional<QuotationModel> updated = co_await std::move(request);
    if (updated) {
      AppToast::showSuccess(QStringLiteral("Status updated to ") + status.toUpper() + QStringLiteral(" successfully!"));
      if (!self) co_return;
      self->m_quotation = updated;
      self->buildContent();
      runDetached(notifier->fetchQuotations(), "QuotationDetailScreen.reloadList");
    } else {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to update quotation status") : message);
    }
  } catch (const std::exception& e) {
    AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  self->m_loading = false;
  self->render();
}

QCoro::Task<> QuotationDetailScreen::confirmConvert(QPointer<QuotationDetailScreen> self) {
  if (!self || !self->m_quotation || self->m_acting) co_return;
  const QString number =
      self->m_quotation->quotationNumber.isEmpty() ? QStringLiteral("Draft") : self->m_quotation->quotationNumber;
  auto* dialog = new ConfirmDialog(QStringLiteral("Convert Quotation"),
                                   QStringLiteral("Are you sure you want to convert \"") + number +
                                       QStringLiteral("\" to a dynamic invoice? This creates a payable record."),
                                   QStringLiteral("Convert"), Tokens::light().brand, std::nullopt,
                                   QStringLiteral("convertQuotationDialog"), self->m_dark);
  const bool yes = co_await ask(self, dialog, QStringLiteral("Convert Quotation"));
  if (!self || !yes) co_return;
  co_await runDocumentAction(self, true);
}

QCoro::Task<> QuotationDetailScreen::confirmDelete(QPointer<QuotationDetailScreen> self) {
  if (!self || !self->m_quotation || self->m_acting) co_return;
  auto* dialog =
      new ConfirmDialog(QStringLiteral("Delete Quotation"),
                        QStringLiteral("Are you sure you want to delete this quotation? This action cannot be undone."),
                        QStringLiteral("Delete"), Tokens::light().danger, std::nullopt,
                        QStringLiteral("deleteQuotationDialog"), self->m_dark);
  const bool yes = co_await ask(self, dialog, QStringLiteral("Delete Quotation"));
  if (!self || !yes) co_return;
  co_await runDocumentAction(self, false);
}

QCoro::Task<> QuotationDetailScreen::runDocumentAction(QPointer<QuotationDetailScreen> self, bool convert) {
  // One conversion or deletion at a time: a second press while one runs does
  // nothing, so one press makes one invoice.
  if (!self || !self->m_quotation || self->m_acting) co_return;
  if (!self->may(convert ? "quotations_update" : "quotations_delete")) co_return;
  self->m_acting = true;
  if (self->m_preview) self->m_preview->setDocumentActionsEnabled(false);
  const QString id = self->m_quotation->id;
  const std::shared_ptr<QuotationNotifier> notifier = self->m_container.readShared(quotationProvider);
  bool done = false;
  if (convert) {
    QCoro::Task<QuotationConversion> request = notifier->convertToInvoice(id);
    // The conversion is the convert call's answer: a list reload that failed
    // afterwards does not make it a failure to be tried again.
    const QuotationConversion result = co_await std::move(request);
    switch (result) {
      case QuotationConversion::converted:
        AppToast::showSuccess(QStringLiteral("Quotation converted to Invoice successfully!"));
        done = true;
        break;
      case QuotationConversion::convertedListNotReloaded:
        AppToast::showWarning(
            QStringLiteral("Quotation converted to Invoice successfully! The quotation list could not be reloaded."));
        done = true;
        break;
      case QuotationConversion::failed: {
        const QString message = notifier->state().errorMessage.value_or(QString());
        AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to convert quotation") : message);
        break;
      }
    }
  } else {
    QCoro::Task<bool> request = notifier->removeQuotation(id);
    done = co_await std::move(request);
    if (done) {
      AppToast::showSuccess(QStringLiteral("Quotation deleted successfully"));
    } else {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to delete quotation") : message);
    }
  }
  if (!self) co_return;
  self->m_acting = false;
  if (done) {
    self->leave();
    co_return;
  }
  if (self->m_preview) self->m_preview->setDocumentActionsEnabled(true);
}

QCoro::Task<> QuotationDetailScreen::showReactivateConfirmDialog(QPointer<QuotationDetailScreen> self) {
  if (!self || !self->m_quotation || self->m_loading) co_return;
  const QString number = self->m_quotation->quotationNumber;
  auto* dialog = new ConfirmDialog(QStringLiteral("Reactivate Quotation"),
                                   QStringLiteral("Are you sure you want to reactivate and restore quotation ") +
                                       number + QStringLiteral("? This will restore its active status."),
                                   QStringLiteral("Reactivate"), Tokens::light().success, Tokens::light().success,
                                   QStringLiteral("reactivateQuotationDialog"), self->m_dark);
  const bool yes = co_await ask(self, dialog, QStringLiteral("Reactivate Quotation"));
  if (!self || !yes || self->m_loading) co_return;
  if (!self->may("quotations_delete") || !self->may("quotations_update")) co_return;
  self->m_loading = true;
  self->render();
  const std::shared_ptr<QuotationNotifier> notifier = self->m_container.readShared(quotationProvider);
  bool reloading = false;
  try {
    QCoro::Task<> request = notifier->activateQuotation(self->m_quotation->id);
    co_await std::move(request);
    if (!self) co_return;
    if (notifier->state().status == QuotationStatus::error) {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to reactivate quotation") : message);
    } else {
      AppToast::showSuccess(QStringLiteral("Quotation ") + number + QStringLiteral(" reactivated successfully!"));
      self->fetchDetails();
      reloading = true;
    }
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  // The reload keeps its own loading state; otherwise the quotation shows as before.
  if (!self || reloading) co_return;
  self->m_loading = false;
  self->render();
}
