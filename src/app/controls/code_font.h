#pragma once

#include <QString>

// The fixed-width font of the program's code: the editors, the completion list and the path bar
// show source text in it. "Consolas" when installed, else "Courier New", else the system's
// fixed-width font; chosen once per process.
QString DefaultCodeFontName();
