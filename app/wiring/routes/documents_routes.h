#pragma once

// The routes of the documents branch of the shell: "/documents" and the document, repair, goods-received, warranty,
// cheque, booking, room and appointment screens.

#include "features/documents/presentation/screens/documents_screen.h"

#include "core/routes/app_route.h"

// A new list on every call, in matching order: a literal path stands before the
// parameter path of the same stem ("/x/create" before "/x/:id").
RouteList getDocumentsBranchRoutes();

// The documents hub's invoice tab: the invoice list with the documents' table.
[[nodiscard]] DocumentsTab documentsInvoiceTab(ProviderContainer& container, AppRouter& router);
// The documents hub's quotation tab: the quotation list with the documents' table.
[[nodiscard]] DocumentsTab documentsQuotationTab(ProviderContainer& container, AppRouter& router);
