#pragma once

#include <QString>
#include <exception>

// The message of a caught failure: what() of a std::exception (UTF-8), "Unknown error" for
// anything else. Call it with std::current_exception() inside a catch (...).
[[nodiscard]] QString errorText(const std::exception_ptr &failure);
