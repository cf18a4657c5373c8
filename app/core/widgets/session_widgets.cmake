# Shared components that read the session, the access gates and the branch
# context (the auth and locations features): they belong with the wiring above
# the core, beside the branch context.
list(APPEND KAVORI_CORE_SOURCES
  widgets/permission_gate.h widgets/permission_gate.cpp
  widgets/branch_selector_bottom_sheet.h widgets/branch_selector_bottom_sheet.cpp
  widgets/branch_filter_chip.h widgets/branch_filter_chip.cpp
)
