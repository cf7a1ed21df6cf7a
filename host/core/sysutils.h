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
VX_DECLARE_EXCEPTION(EStringListError, EListError)
VX_DECLARE_EXCEPTION(EReadError, EStreamError)
VX_DECLARE_EXCEPTION(EWriteError, EStreamError)
VX_DECLARE_EXCEPTION(EIniFileException, Exception)
VX_DECLARE_EXCEPTION(ERegistryException, Exception)

// A failed file-system call; ErrorCode is the errno value behind it.
class EInOutError : public Exception {
public:
  EInOutError(std::string message, int errorCode)
      : Exception(std::move(message)), FErrorCode(errorCode) {}
  int ErrorCode() const { return FErrorCode; }

private:
  int FErrorCode;
};

// Errors of the component model, run-time type information and threads.
VX_DECLARE_EXCEPTION(EComponentError, Exception)
VX_DECLARE_EXCEPTION(EPropertyError, Exception)
VX_DECLARE_EXCEPTION(EPropertyConvertError, EPropertyError)
VX_DECLARE_EXCEPTION(EThread, Exception)
VX_DECLARE_EXCEPTION(EInvalidPointer, Exception)
VX_DECLARE_EXCEPTION(EInvalidCast, Exception)
VX_DECLARE_EXCEPTION(EOutOfRange, EListError)
// Integer arithmetic faults.
VX_DECLARE_EXCEPTION(EIntError, Exception)
VX_DECLARE_EXCEPTION(EDivByZero, EIntError)
VX_DECLARE_EXCEPTION(ERangeError, EIntError)
// Floating-point faults.
VX_DECLARE_EXCEPTION(EMathError, Exception)
VX_DECLARE_EXCEPTION(EInvalidOp, EMathError)
VX_DECLARE_EXCEPTION(EZeroDivide, EMathError)
VX_DECLARE_EXCEPTION(EOverflow, EMathError)

// Messages of failed file opens, as Format strings: the file name, then the
// system's reason.
inline constexpr char SFOpenErrorEx[] = "Cannot open file \"%s\". %s";
inline constexpr char SFCreateErrorEx[] = "Cannot create file \"%s\". %s";
