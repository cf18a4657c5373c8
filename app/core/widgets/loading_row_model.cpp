/*
 * Flips the loading-row flag between the begin and end calls; an unchanged state announces
 * nothing.
 */
#include "core/widgets/loading_row_model.h"

void LoadingRowModel::showLoadingRow(bool shown, int at) {
  if (shown == m_loadingRow) return;
  if (shown) {
    beginInsertRows({}, at, at);
    m_loadingRow = true;
    endInsertRows();
  } else {
    beginRemoveRows({}, at, at);
    m_loadingRow = false;
    endRemoveRows();
  }
}
