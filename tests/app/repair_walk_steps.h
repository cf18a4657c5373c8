#pragma once

// Steps of the walks over repair jobs: a job opened from the menu's repair list.

#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_job_list.h"

#include "pos_flow_support.h"

#include <QListView>

namespace repairwalk {

// "Repairs" in the menu, then the job of that number clicked in the list: its
// page once it shows the job (none, and a failure, when a step did not come).
inline RepairDetailScreen* openFromTheMenu(posflow::DemoPosFlow& flow, const QString& number, const char* path) {
  NavigationDrawerItem* entry = nullptr;
  if (!testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Repairs"))) != nullptr; })) {
    ADD_FAILURE() << "no menu entry \"Repairs\"";
    return nullptr;
  }
  QTest::mouseClick(entry, Qt::LeftButton);
  RepairsScreen* list = nullptr;
  if (!testui::waitUntil([&] {
        list = flow.currentPage<RepairsScreen>();
        return list && list->list() && list->list()->shownNumbers().contains(number);
      })) {
    ADD_FAILURE() << "the repair list did not show " << number.toStdString();
    return nullptr;
  }
  QListView* rows = list->list()->listView();
  const QModelIndex job = rows->model()->index(int(list->list()->shownNumbers().indexOf(number)), 0);
  rows->scrollTo(job);
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(job).center());
  if (!flow.at(path)) {
    ADD_FAILURE() << "not at " << path;
    return nullptr;
  }
  RepairDetailScreen* screen = nullptr;
  if (!testui::waitUntil([&] {
        screen = flow.currentPage<RepairDetailScreen>();
        return screen && screen->shownBody() == QLatin1String("content") && screen->view();
      })) {
    ADD_FAILURE() << "the job's page did not show it";
    return nullptr;
  }
  return screen;
}

}  // namespace repairwalk
