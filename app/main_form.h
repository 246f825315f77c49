// The main form. Making it does the program's whole run: FormCreate asks
// for a test file, converts it, says how it went and ends the process.
#pragma once

#include "form.h"
#include "open_dialog.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner);

  TOpenDialog* OpenDialog1;

  void FormCreate(TObject* sender);
};

extern TForm1* Form1;
