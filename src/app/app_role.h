#pragma once

#include <QStringList>

// Which window this process runs.
enum class AppRole { Register, CustomerDisplay };

// The display role when any argument is exactly "--customer-display"; otherwise the register.
AppRole appRoleFromArguments(const QStringList &arguments);
