// The completion list sees only the ground floor.
#include "shell/ground.h"
