#include "features/quotations/presentation/screens/quotation_detail_screen.h"

#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/status_pill.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One status of the sheet: its icon on a tinted circle, the label (bold and
// in its colour when current) over the description, a check mark when current
// or a chevron.
class QuotationStatusRow : public QAbstractButton {
 public:
  QuotationStatusRow(const DocumentStatusChoice& choice, bool current, bool dark, QWidget* parent)
      : QAbstractButton(parent),
        m_choice(choice),
        m_color(StatusLooks::color(choice.look.role, false)),
        m_current(current),
        m_dark(dark) {
    setText(choice.look.label);
    setAccessibleName(text());
    setAccessibleDescription(choice.description + (current ? QStringLiteral(" (current)") : QString()));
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
    QColor tint = m_color;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    LineIcons::paint(p, m_choice.look.icon, badge.adjusted(10, 10, -10, -10), m_color);
    const double x = badge.right() + 14;
    const double w = width() - x - 40;
    TextStyle title = AppTextStyles::bodyLarge(m_dark);
    if (m_current) {
      title = title.withWeight(700).withColor(TextColors::readable(m_color, PanelParts::surface(m_dark)));
    }
    p.setFont(title.font());
    p.setPen(title.color);
    p.drawText(QRectF(x, 10, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(w)));
    const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
    p.setFont(muted.font());
    p.setPen(muted.color);
    p.drawText(QRectF(x, 34, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_choice.description, Qt::ElideRight, static_cast<int>(w)));
    LineIcons::paint(p, m_current ? LineIcon::check : LineIcon::chevronRight,
                     QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                     m_current ? m_color : PanelParts::mutedText(m_dark));
  }

 private:
  DocumentStatusChoice m_choice;
  QColor m_color;
  bool m_current;
  bool m_dark;
};

class QuotationStatusSheet : public SurfacePanel {
 public:
  QuotationStatusSheet(const QString& current, bool dark) : SurfacePanel(PanelParts::surface(dark), 24, true) {
    setObjectName(QStringLiteral("quotationStatusSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 10, 20, 22);
    col->setSpacing(6);
    auto* handle = new QHBoxLayout;
    handle->addStretch();
    handle->addWidget(new DragHandle(dark, this));
    handle->addStretch();
    col->addLayout(handle);
    const DocumentKindSpec& spec = documentKindSpec(DocumentKind::quotation);
    col->addWidget(PanelParts::label(spec.words("Update ", " Status"), AppTextStyles::h3(dark), this));
    QList<QWidget*> chain;
    for (const DocumentStatusChoice& choice : spec.statusChoices()) {
      const QString value = choice.wire;
      auto* row = new QuotationStatusRow(choice, value == current.toLower(), dark, this);
      connect(row, &QAbstractButton::clicked, this, [this, value] { OverlayHost::pop(this, value); });
      col->addWidget(row);
      chain << row;
      rows << row;
    }
    PanelParts::setTabChain(chain);
  }
  QList<QuotationStatusRow*> rows;
};

}  // namespace

QuotationDetailScreen::QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                                             std::optional<QuotationModel> quotation, QWidget* parent)
    : DocumentDetailScreen(container, router, documentKindSpec(DocumentKind::quotation), std::move(quotationId),
                           quotation.has_value(),
                           ResponsiveExtensions::isDesktop(parent) || ResponsiveExtensions::isTabletLandscape(parent)
                               ? std::optional<int>(1920)
                               : std::nullopt,
                           {QStringLiteral("quotations_update"), QStringLiteral("quotations_delete")}, parent),
      m_quotation(std::move(quotation)) {
  m_list = container.listen(quotationProvider, [] {});
  showRecord();
  if (!m_quotation) fetchDetails();
}

QuotationDetailScreen::~QuotationDetailScreen() = default;

QCoro::Task<> QuotationDetailScreen::loadDocument(QString id) {
  QuotationRepository& repository = m_container.read(quotationRepositoryProvider);
  QPointer<QuotationDetailScreen> self(this);
  QCoro::Task<QuotationModel> request = repository.getQuotationDetail(id);
  QuotationModel loaded = co_await std::move(request);
  if (self) self->m_quotation = std::move(loaded);
}

bool QuotationDetailScreen::mayRestore() const { return may("quotations_delete") && may("quotations_update"); }

DocumentDetailScreen::RestoreWords QuotationDetailScreen::restoreWords() const {
  RestoreWords w{{QStringLiteral("Reactivate Quotation"),
                  QStringLiteral("Are you sure you want to reactivate and restore quotation %1? This will restore "
                                 "its active status."),
                  QStringLiteral("Reactivate"), Tokens::light().success,
                  TextColors::readable(Tokens::light().success, PanelParts::surface(isDark())),
                  QStringLiteral("reactivateQuotationDialog")},
                 QStringLiteral("Quotation %1 reactivated successfully!"),
                 QStringLiteral("Failed to reactivate quotation")};
  return w;
}

QCoro::Task<std::optional<QString>> QuotationDetailScreen::activateDocument() {
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  QCoro::Task<> request = notifier->activateQuotation(m_quotation->id);
  co_await std::move(request);
  if (notifier->state().status == QuotationStatus::error) co_return notifier->state().errorMessage.value_or(QString());
  co_return std::nullopt;
}

QWidget* QuotationDetailScreen::buildStatusPicker() {
  const QuotationModel& q = *m_quotation;
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("quotationStatusCard"));
  card->setStyleSheet(QStringLiteral("QFrame#quotationStatusCard { background: %1; border: 1px solid %2; "
                                     "border-radius: 12px; }")
                          .arg(PanelParts::surface(isDark()).name(), PanelParts::neutralBorder(isDark()).name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 10, 10, 10);
  row->setSpacing(8);
  row->addWidget(PanelParts::label(QStringLiteral("Status: "), AppTextStyles::bodyMedium(isDark(), true), card));
  Pill::Look look;
  look.radius = 6;
  look.padding = QStringLiteral("3px 10px");
  look.fontWeight = 700;
  const ShownStatus shown = q.shownStatus();
  auto* badge = new Pill(StatusPill::textOf(shown, true), StatusLooks::color(shown.role, isDark()), look, card);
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

void QuotationDetailScreen::rendered() {
  // A reload with the quotation held keeps it on screen, its actions held back
  // until the reply.
  if (m_preview) m_preview->setDocumentActionsEnabled(!m_acting && !isLoading());
}

DocumentPreviewScreen* QuotationDetailScreen::buildPreview() {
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
  m_preview = new QuotationStep3Screen(m_container, m_router, std::move(in), states());
  m_preview->setDocumentActionsEnabled(!m_acting);
  return m_preview;
}

QCoro::Task<> QuotationDetailScreen::showStatusSelectorSheet(QPointer<QuotationDetailScreen> self) {
  // While a load or a change is on its way the quotation on screen may be stale.
  if (!self || !self->m_quotation || self->isLoading()) co_return;
  const QString current = self->m_quotation->status.wire().toLower();
  OverlayOptions options;
  options.title = QStringLiteral("Update Quotation Status");
  const std::optional<QString> chosen =
      co_await OverlayHost::showBottomSheet<QString>(self, new QuotationStatusSheet(current, self->isDark()), options);
  if (!self || !chosen || *chosen == current) co_return;
  co_await updateStatus(self, *chosen);
}

QCoro::Task<> QuotationDetailScreen::updateStatus(QPointer<QuotationDetailScreen> self, QString status) {
  if (!self || !self->m_quotation || self->isLoading()) co_return;
  if (!self->may("quotations_update")) co_return;
  self->setLoading(true);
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
      self->showRecord();
      runDetached(notifier->fetchQuotations(), "QuotationDetailScreen.reloadList");
    } else {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to update quotation status") : message);
    }
  } catch (const std::exception& e) {
    AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  self->setLoading(false);
  self->render();
}

QCoro::Task<> QuotationDetailScreen::confirmConvert(QPointer<QuotationDetailScreen> self) {
  if (!self || !self->m_quotation || self->m_acting) co_return;
  const QString number =
      self->m_quotation->quotationNumber.isEmpty() ? QStringLiteral("Draft") : self->m_quotation->quotationNumber;
  const DocumentKindSpec& into = documentKindSpec(self->spec().follows.front());
  Question question{QStringLiteral("Convert Quotation"),
                    QStringLiteral("Are you sure you want to convert \"") + number +
                        QStringLiteral("\" to a dynamic ") + into.lower() +
                        QStringLiteral("? This creates a payable record."),
                    QStringLiteral("Convert"),
                    Tokens::light().brand,
                    std::nullopt,
                    QStringLiteral("convertQuotationDialog")};
  const bool yes = co_await ask(self, std::move(question), self->isDark());
  if (!self || !yes) co_return;
  co_await runDocumentAction(self, true);
}

QCoro::Task<> QuotationDetailScreen::confirmDelete(QPointer<QuotationDetailScreen> self) {
  if (!self || !self->m_quotation || self->m_acting) co_return;
  Question question{QStringLiteral("Delete Quotation"),
                    QStringLiteral("Are you sure you want to delete this quotation? This action cannot be undone."),
                    QStringLiteral("Delete"),
                    Tokens::light().danger,
                    std::nullopt,
                    QStringLiteral("deleteQuotationDialog")};
  const bool yes = co_await ask(self, std::move(question), self->isDark());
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
