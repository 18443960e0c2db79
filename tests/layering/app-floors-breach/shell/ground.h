// A ground service that reaches up to an editor: a breach.
#include "editors/editor.h"
