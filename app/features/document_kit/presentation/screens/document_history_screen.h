#pragma once

// The history log of one document, for every kind ("/invoices/:id/history",
// "/quotations/:id/history"): the app bar with the kind's history title over a
// timeline of who did what and when, in the order the back end lists it, each
// entry with the values the kind recorded at that moment. Loading, an error
// with "Retry", an empty log, or the entries; F5 reads the log again.
//
// A kind watches its history holder (watch()), shows its state through show()
// with its row builder, and reloads it.

#include "core/providers/async_value.h"
#include "core/providers/provider.h"
#include "shared/models/document_kind_spec.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class DocumentHistoryView;
class QPushButton;

class DocumentHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  ~DocumentHistoryScreen() override;

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString errorText() const;

 protected:
  // `ringOnReload`: a reload shows the ring again (else it keeps what is shown).
  DocumentHistoryScreen(ProviderContainer& container, const DocumentKindSpec& spec, QString id, bool ringOnReload,
                        QWidget* parent);

  // Watching the log keeps it while the screen shows; closing drops it.
  void watch(const ProviderBase& history);
  virtual void render() = 0;
  virtual void reload() = 0;

  // The log's state: the ring, the error, or one row per entry (last: no line
  // under its circle) with the business currency's symbol.
  template <class Entry>
  void show(const AsyncValue<QList<Entry>>& value,
            const std::function<QWidget*(const Entry& entry, bool last, const QString& symbol)>& row) {
    if (value.isLoading()) {
      showLoading();
      return;
    }
    m_answered = true;
    if (value.hasError()) {
      showError(value.error());
      return;
    }
    const QString symbol = currencySymbol();
    const QList<Entry>& entries = value.value();
    QList<QWidget*> rows;
    for (int i = 0; i < entries.size(); ++i) rows << row(entries.at(i), i == entries.size() - 1, symbol);
    showRows(rows);
  }

  void keyPressEvent(QKeyEvent* event) override;
  [[nodiscard]] const QString& documentId() const { return m_id; }
  [[nodiscard]] bool isDark() const { return m_dark; }

  ProviderContainer& m_container;

 private:
  void showLoading();
  void showError(const QString& error);
  void showRows(const QList<QWidget*>& rows);
  [[nodiscard]] QString currencySymbol() const;

  QString m_id;
  bool m_dark = false;
  bool m_ringOnReload = false;
  bool m_answered = false;  // a first reply arrived
  Subscription m_history;
  Subscription m_business;
  DocumentHistoryView* m_view = nullptr;
};

// The history page over a kind's log holder (one log per document id): the
// log watched, shown through `row` and read again on a reload.
template <class Entry>
class DocumentHistoryOf : public DocumentHistoryScreen {
 protected:
  using Log = FutureProviderFamily<QList<Entry>, QString>;
  using Row = QWidget* (*)(const Entry& entry, bool last, bool isDark, const QString& symbol);

  DocumentHistoryOf(ProviderContainer& container, const DocumentKindSpec& spec, const Log& log, Row row, QString id,
                    bool ringOnReload, QWidget* parent)
      : DocumentHistoryScreen(container, spec, std::move(id), ringOnReload, parent), m_log(log), m_row(row) {
    watch(m_log(documentId()));
  }

  void render() override {
    show<Entry>(m_container.read(m_log(documentId())).state(),
                [row = m_row, dark = isDark()](const Entry& entry, bool last, const QString& symbol) {
                  return row(entry, last, dark, symbol);
                });
  }
  void reload() override { m_container.invalidate(m_log(documentId())); }

 private:
  const Log& m_log;
  Row m_row;
};
