// The application object: makes the forms, runs the message loop, and
// reports an exception that escapes a form's OnCreate.
#pragma once

#include <exception>
#include <string>

#include "component.h"
#include "form.h"

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}

  // Takes the title from the executable's name.
  void Initialize();

  // Makes a form owned by the application and sets `reference` to it
  // before its OnCreate runs; the first form made is the main form, whose
  // closing ends Run. What OnCreate throws is reported (ShowException),
  // and the start carries on as if it had returned.
  template <class Form>
  void CreateForm(Form*& reference) {
    reference = new Form(this);
    Created(*reference);
  }

  // Shows the main form and handles messages until it is closed.
  void Run();

  // The error box for `error`: its message with a final period, under the
  // application's title.
  void ShowException(const std::exception& error);

  TForm* MainForm() const { return main_form_; }

  std::string Title;

 private:
  void Created(TForm& form);

  TForm* main_form_ = nullptr;
};

extern TApplication* Application;

// The title for an executable: its file name cut at the first ".", every
// character after the first in lower case ("CONVERT.EXE" gives "Convert").
std::string ApplicationTitleFor(const std::string& executable_path);
