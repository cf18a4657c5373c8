# The PDF engine and the document layouts, read back with poppler-utils,
# zbar-tools and HarfBuzz's hb-shape.
kavori_add_test(shared_pdf_engine_tests
  SOURCES utils/pdf/pdf_engine_test.cpp utils/pdf/pdf_test_tools.h
  LIBS kavori_pdf Qt6::Concurrent)
target_include_directories(shared_pdf_engine_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
kavori_add_test(shared_pdf_documents_tests
  SOURCES utils/pdf/pdf_documents_test.cpp utils/pdf/pdf_test_tools.h
  LIBS kavori_pdf_documents)
kavori_add_test(shared_pdf_printing_tests
  SOURCES utils/pdf/pdf_printing_test.cpp utils/pdf/pdf_test_tools.h
  LIBS kavori_pdf kavori_plugin_printing Qt6::PrintSupport)
