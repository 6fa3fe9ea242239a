#pragma once

#include <stdexcept>
#include <string>

// A catalogue or stock reply whose shape the register cannot read (the load then falls back to
// the local cache).
class CatalogFormatError : public std::runtime_error
{
public:
    explicit CatalogFormatError(const std::string &what) : std::runtime_error(what) {}
};
