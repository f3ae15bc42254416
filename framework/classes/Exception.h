#pragma once

#include <stdexcept>
#include <string>

// The model's failure type: every error raised inside the component layer or the
// product code is an Exception (or derived) carrying a user-readable message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EOutOfResources : public Exception {
    using Exception::Exception;
};
class EInvalidOperation : public Exception {
    using Exception::Exception;
};
class EComponentError : public Exception {
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
class EStringListError : public Exception {
    using Exception::Exception;
};
class EMenuError : public Exception {
    using Exception::Exception;
};

// A layout file that cannot be read or names something that does not exist.
// The message carries "file:line: what".
class ELayoutError : public Exception {
    using Exception::Exception;
};

// Rich text that cannot be read. The message names the byte offset of the fault.
class ERtfError : public Exception {
    using Exception::Exception;
};
