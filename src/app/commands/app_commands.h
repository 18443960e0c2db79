#pragma once

#include <QString>

#include "shell/nu_cmd.h"

// What each command of the command table runs, by the command's name; empty for an unknown
// name. Commands that act on the active editor or preview do nothing when there is none.
TAnonAction AppCommandAction(const QString& aCmdName);
