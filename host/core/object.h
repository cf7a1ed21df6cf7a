// The root of the class tree: TObject with its class name, TPersistent with
// Assign, and the event type most notifications use. The component model
// builds on these.
#pragma once

#include <functional>
#include <string>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual std::string ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
public:
  std::string ClassName() const override { return "TPersistent"; }
  // Copies Source's state into this object. The default asks Source to
  // assign itself (AssignTo), which raises EConvertError when neither side
  // knows the other.
  virtual void Assign(const TPersistent* Source);

protected:
  virtual void AssignTo(TPersistent* Dest) const;
};
