#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <optional>
#include <stdexcept>

// One screen of this computer: its size and the part of it windows may cover (without task
// bars), when the system reports it.
struct DisplayInfo {
    QSize size{};
    std::optional<QPoint> visibleTopLeft{};
    std::optional<QSize> visibleSize{};
    friend bool operator==(const DisplayInfo &, const DisplayInfo &) = default;
};

// The screens could not be listed; what() says why.
class DisplaysError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The screens attached to this computer, in the system's order.
class Displays
{
public:
    virtual ~Displays() = default;
    // Throws DisplaysError when the screens cannot be listed.
    virtual QList<DisplayInfo> list() const = 0;
};
