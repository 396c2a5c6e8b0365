#pragma once
// The one failure hierarchy of the system. Every error says what failed and with what input.
#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KeyNotFoundError : public Error { public: using Error::Error; };
class InvalidCastError : public Error { public: using Error::Error; };
class FormatError : public Error { public: using Error::Error; };           // number format
class ArgumentError : public Error { public: using Error::Error; };
class IndexOutOfRangeError : public Error { public: using Error::Error; };
class InvalidOperationError : public Error { public: using Error::Error; };
class NotImplementedError : public Error { public: using Error::Error; };
class IOError : public Error { public: using Error::Error; };

class ArgumentNullError : public ArgumentError {
public:
    explicit ArgumentNullError(const std::string& param)
        : ArgumentError("Value cannot be null. (Parameter '" + param + "')"), param_(param) {}
    const std::string& ParamName() const { return param_; }
private:
    std::string param_;
};

// Carries SQLite's own message and, when it came from SQLite, its result code (0 otherwise).
class DatabaseError : public Error {
public:
    explicit DatabaseError(const std::string& what, int code = 0) : Error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace engine
