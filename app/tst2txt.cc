// The program's entry. Arguments on the command line are not used.
#include <windows.h>

#include "application.h"
#include "main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
