list(APPEND KAVORI_CORE_SOURCES widgets/toast_card.h widgets/toast_card.cpp)
