#include "main_form.h"

#include <windows.h>

#include "converter.h"
#include "dialogs.h"
#include "file_queries.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner)
    : TForm(owner), OpenDialog1(new TOpenDialog(this)) {
  // The form's stored settings. It is seen only when a file error escaped
  // FormCreate, as an empty window.
  Left = 200;
  Top = 104;
  Width = 435;
  Height = 300;
  Caption = "Form1";
  Font.Name = "MS Sans Serif";
  Font.Height = -11;
  Font.Charset = 1;  // DEFAULT_CHARSET; window text colour, no style
  OnCreate = [this](TObject* sender) { FormCreate(sender); };

  OpenDialog1->Filter = "Test file|*.tst";
  OpenDialog1->Options = ofHideReadOnly;
}

// A file error from the conversion is not caught here: the application
// reports it and the start carries on with the empty form.
void TForm1::FormCreate(TObject*) {
  OpenDialog1->InitialDir = GetCurrentDir();
  if (OpenDialog1->Execute() && FileExists(OpenDialog1->FileName)) {
    const std::string listing = ConvertTestFile(OpenDialog1->FileName);
    ShowMessageDlg("Файл " + listing + " успішно сформовано...",
                   TMsgDlgType::mtInformation);
  } else {
    ShowMessageDlg("Не можу відкрити файл!", TMsgDlgType::mtError);
  }
  ::ExitProcess(255);
}
