kavori_add_test(shared_document_item_tests
  SOURCES models/document_item_fields_test.cpp
  LIBS kavori_shared)
