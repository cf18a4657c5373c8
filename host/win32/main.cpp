#include "engine/engine_project.h"
#include "host_logic.h"
#include "main_window.h"
#include "utils.h"

#include <windows.h>

int APIENTRY wWinMain(_In_ HINSTANCE instance, _In_opt_ HINSTANCE prev, _In_ wchar_t* command_line,
                      _In_ int show_command) {
  // Attach to the parent's console when there is one (a `run` from a terminal);
  // otherwise open one when a debugger is attached.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
    OpenDebugConsole();
  }

  // COM for the plug-ins that need it, apartment-threaded on the UI thread.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project(L"data");
  project.setEntrypointArguments(CollectEntryArguments());

  MainWindow window(project);
  if (!window.Create(L"Kavori", host::kWindowOrigin, host::kWindowSize)) {
    return EXIT_FAILURE;
  }
  window.SetQuitWhenClosed(true);

  ::MSG msg;
  while (::GetMessage(&msg, nullptr, 0, 0)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }

  ::CoUninitialize();
  return EXIT_SUCCESS;
}
