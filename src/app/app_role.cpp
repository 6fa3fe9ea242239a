/*
 * Picks the process's role by a case-sensitive, whole-argument match, so "--Customer-Display"
 * gives the register.
 */
#include "app/app_role.h"

AppRole appRoleFromArguments(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--customer-display"), Qt::CaseSensitive)
               ? AppRole::CustomerDisplay
               : AppRole::Register;
}
