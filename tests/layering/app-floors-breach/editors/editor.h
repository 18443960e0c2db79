// An editor that drives the completion list (allowed) and reaches sideways into find (a breach).
#include "completion/list.h"
#include "find/finder.h"
#include "shell/ground.h"
