#pragma once

#include <QCoroTask>
#include <QString>

// Runs `task` without anyone waiting for it (it has already started); a failure becomes one
// log line, "<failurePrefix>: <error text>". The task itself must guard every object it touches
// after a wait (a QPointer), since nothing keeps them alive.
void startDetached(QCoro::Task<> task, QString failurePrefix);
