// The program's entry. Arguments on the command line are not used.
// The program ends one of two ways: FormCreate ends the process with
// ExitProcess(255) once its run is done; or a file error escapes it, the
// empty main form stays, and closing it ends Run here with exit code 0.
#include <windows.h>

#include "application.h"
#include "main_form.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
