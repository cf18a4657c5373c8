kavori_test_sources(shared_tests
  SOURCES models/document_item_fields_test.cpp
  LIBS kavori_shared)
