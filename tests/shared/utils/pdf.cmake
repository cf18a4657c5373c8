# The PDF engine and the document layouts, read back with poppler-utils,
# zbar-tools and HarfBuzz's hb-shape.
kavori_test_sources(shared_tests
  SOURCES utils/pdf/pdf_engine_test.cpp utils/pdf/pdf_test_tools.h
  LIBS kavori_pdf Qt6::Concurrent
  INCLUDES "${CMAKE_CURRENT_SOURCE_DIR}")
kavori_test_sources(shared_tests
  SOURCES utils/pdf/pdf_documents_test.cpp utils/pdf/pdf_test_tools.h
  LIBS kavori_pdf_documents)
kavori_test_sources(shared_tests
  SOURCES utils/pdf/pdf_printing_test.cpp utils/pdf/pdf_test_tools.h
  LIBS kavori_pdf kavori_plugin_printing Qt6::PrintSupport)
kavori_test_sources(shared_tests
  SOURCES utils/pdf/list_report_test.cpp utils/pdf/pdf_test_tools.h
  LIBS kavori_pdf_documents)
