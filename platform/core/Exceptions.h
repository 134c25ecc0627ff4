#pragma once
// The error types of the platform core. Every error carries a readable
// message; the ones raised while reading a stored form also carry where.

#include <cstdint>
#include <stdexcept>
#include <string>

// Base of every error the program raises on purpose.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  std::string Message() const { return what(); }
};

// A value could not be converted or assigned (for example Assign between unrelated classes).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A published property was unknown, read-only, or given a value of the wrong type.
class EPropertyError : public Exception {
 public:
  using Exception::Exception;
};

// A component operation failed: a duplicate or invalid name, an unknown class.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

// A class name that the class registry does not know.
class EClassNotFound : public Exception {
 public:
  using Exception::Exception;
};

// Reading or writing a stored form failed. Position is the line (text forms)
// or the byte offset (binary streams) where the problem was found; the
// message already names it.
class EFilerError : public Exception {
 public:
  EFilerError(const std::string& Message, long long Position) : Exception(Message), FPosition(Position) {}
  long long Position() const { return FPosition; }

 private:
  long long FPosition;
};

// A thread operation was used wrongly (started twice, waited on from itself).
class EThread : public Exception {
 public:
  using Exception::Exception;
};

// A call to an operating-system service failed. ErrorCode is the service's
// error code (an HRESULT or a system error number); the message is
// "System Error.  Code: <code>." and the system's text for it, or
// "A call to an OS function failed" when there is no code.
class EOSError : public Exception {
 public:
  EOSError(const std::string& Message, uint32_t ErrorCode) : Exception(Message), FErrorCode(ErrorCode) {}
  uint32_t ErrorCode() const { return FErrorCode; }

 private:
  uint32_t FErrorCode;
};

// A stream could not be read or written as asked.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// Image data that a graphic class cannot read: a malformed header, an
// unsupported format, or pixels cut short.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};
