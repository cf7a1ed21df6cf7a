// The exception hierarchy of the host framework. Every failure the program
// reports is one of these; EAbort is the silent one a user's cancel raises.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

#define VX_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
  public:                                \
    using Base::Base;                    \
  };

VX_DECLARE_EXCEPTION(EAbort, Exception)
VX_DECLARE_EXCEPTION(EConvertError, Exception)
VX_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VX_DECLARE_EXCEPTION(EOutOfResources, Exception)
VX_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
VX_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
VX_DECLARE_EXCEPTION(EStreamError, Exception)
VX_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
VX_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
VX_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
VX_DECLARE_EXCEPTION(EListError, Exception)
