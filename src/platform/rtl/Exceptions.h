#pragma once
// The runtime's exception classes. Every error of the program derives from Exception.
#include <exception>
#include <string>

#include "platform/rtl/System.h"

class Exception : public TObject, public std::exception {
public:
    explicit Exception(std::string msg = {}) : Message(std::move(msg)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
    int HelpContext = 0;
};

#define HV_DECLARE_EXCEPTION(Name, Base)          \
    class Name : public Base {                    \
    public:                                       \
        using Base::Base;                         \
    };

HV_DECLARE_EXCEPTION(EAbort, Exception)
HV_DECLARE_EXCEPTION(EStreamError, Exception)
HV_DECLARE_EXCEPTION(EFilerError, EStreamError)
HV_DECLARE_EXCEPTION(EReadError, EFilerError)
HV_DECLARE_EXCEPTION(EWriteError, EFilerError)
HV_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
HV_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
HV_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
HV_DECLARE_EXCEPTION(EListError, Exception)
HV_DECLARE_EXCEPTION(EStringListError, Exception)
HV_DECLARE_EXCEPTION(EConvertError, Exception)
HV_DECLARE_EXCEPTION(EInvalidCast, Exception)
HV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
HV_DECLARE_EXCEPTION(EOutOfMemory, Exception)
HV_DECLARE_EXCEPTION(EComponentError, Exception)
HV_DECLARE_EXCEPTION(EMathError, Exception)
HV_DECLARE_EXCEPTION(EZeroDivide, EMathError)
HV_DECLARE_EXCEPTION(EInvalidOp, EMathError)
HV_DECLARE_EXCEPTION(EOverflow, EMathError)
HV_DECLARE_EXCEPTION(EUnderflow, EMathError)
HV_DECLARE_EXCEPTION(EIntError, Exception)
HV_DECLARE_EXCEPTION(EDivByZero, EIntError)
HV_DECLARE_EXCEPTION(ERangeError, EIntError)
HV_DECLARE_EXCEPTION(EIntOverflow, EIntError)

// An input/output failure with its operating-system error code.
class EInOutError : public Exception {
public:
    explicit EInOutError(std::string msg = {}, int code = 0) : Exception(std::move(msg)), ErrorCode(code) {}
    int ErrorCode;
};
