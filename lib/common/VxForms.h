// VxForms: helpers for forms.
//
// [SECTION] Form state
//
// TVxFormState keeps its owner form's placement in the settings store: the
// normal (restored) bounds and whether the form is maximised. Placed on a
// form, it takes over the form's OnCreate, OnShow and OnClose handlers
// (running the form's own ones after its work): on create it keeps a form
// with saved bounds from being centred, on show it restores the placement,
// on close it saves it.
#pragma once

#include <string>

#include "host/core/component.h"
#include "host/ui/forms.h"
#include "lib/common/VxCommon.h"

// [SECTION] Form state

class TVxFormState : public TComponent {
public:
  explicit TVxFormState(TComponent* AOwner);
  // Gives the owner form its own handlers back.
  ~TVxFormState() override;
  std::string ClassName() const override { return "TVxFormState"; }

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const std::string& Section() const { return FSection; }
  void SetSection(const std::string& Value) { FSection = Value; }
  TVxRegIniFile* RegIniFile() const { return FRegIniFile; }
  void SetRegIniFile(TVxRegIniFile* Value);

  // The section used: Section when set; else, on a form, the form's name
  // (its class name when it has none) followed by "FormState"; else
  // "FormState".
  std::string StateSection() const;

  // Installs this component's handlers in place of the owner form's
  // OnCreate, OnShow and OnClose (once); UnchainEvents puts the form's back.
  virtual void ChainEvents();
  virtual void UnchainEvents();
  // Writes "Maximized", "Left", "Top", for sizeable borders "Right" and
  // "Bottom", then "Saved". A store that cannot be written is reported in an
  // error message box (the application's exception display); the form
  // still closes. Then OnSaveState.
  virtual void SaveState();
  // Reads the bounds back (the form's own for what is missing; a fixed
  // border keeps the form's size; bounds no window can have, such as a right
  // edge left of the left one, count as none saved), moves them to the primary monitor's
  // top-left corner when their top-left point lies on no monitor, sets them
  // as the form's normal bounds and maximises the form when it was. Then
  // OnRestoreState.
  virtual void RestoreState();

  TNotifyEvent OnSaveState;
  TNotifyEvent OnRestoreState;

  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  // The end of loading chains the events.
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  virtual void FormCreate(TObject* Sender);
  virtual void FormShow(TObject* Sender);
  virtual void FormClose(TObject* Sender, TCloseAction& Action);

private:
  TCustomForm* OwnerForm() const;
  // The saved normal bounds, completed from the form; false when the store
  // holds bounds that no window can have.
  bool ReadSavedBounds(const TCustomForm* Form, TRect& Bounds) const;

  bool FEnabled = true;
  std::string FSection;
  TVxRegIniFile* FRegIniFile = nullptr;
  bool FChained = false;
  TNotifyEvent FOrigCreateHandler;
  TNotifyEvent FOrigShowHandler;
  TCloseEvent FOrigCloseHandler;
};
