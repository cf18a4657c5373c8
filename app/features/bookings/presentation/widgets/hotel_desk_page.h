#pragma once

// The frame of the front desk's pages: the app bar with the page's title, the
// stay handed over (or read by the path's id: the ring, then the page or the
// error with "Retry"), and the cards in a scrolling page, from 800 pixels of
// window width in two columns (the first `splitAt` cards at the left), else
// one.

#include "features/bookings/data/models/booking_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/record_detail_page.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class AppRouter;
class QBoxLayout;

class HotelDeskPage : public RecordDetailPage {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;

  struct Frame {
    QString objectName;
    QString title;
    int maxWidth = 1200;
    int splitAt = 2;
    int spacing = 20;
  };

  [[nodiscard]] const std::optional<BookingModel>& booking() const { return m_booking; }
  // "loading", "record", "error".
  [[nodiscard]] QString shownBody() const;

 protected:
  HotelDeskPage(ProviderContainer& container, AppRouter& router, QString id, std::optional<BookingModel> booking,
                Frame frame, QWidget* parent);
  // Called once at the end of the page's constructor.
  void start();
  // The page's cards, in order, made as children of `columns`.
  virtual QList<QWidget*> buildCards(QWidget* columns) = 0;
  // After the cards are made (the booking known).
  virtual void built() {}
  void render() override;
  void resizeEvent(QResizeEvent* event) override;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<BookingModel> m_booking;
  bool m_dark = false;
  bool m_built = false;

 private:
  static QCoro::Task<> loadBooking(QPointer<HotelDeskPage> self);
  void build();
  void placeCards();

  Frame m_frame;
  bool m_twoColumns = false;
  bool m_placed = false;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  QList<QWidget*> m_order;
};
