#pragma once

// Opens the goods received note a stock batch came from: straight to it by its
// id, else found by its number (one record asked for, the exact number
// preferred), else the list of notes to search in. Users without the notes'
// permission are told so and nothing is asked. Nothing opens once `page` is
// gone.

#include "features/products/data/models/product_batch_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

class AppRouter;
class QWidget;

// `logPrefix` names the page in the debug line of a failed lookup.
QCoro::Task<> openBatchGrn(ProviderContainer& container, AppRouter& router, QPointer<QWidget> page,
                           ProductBatchModel batch, QString logPrefix);
