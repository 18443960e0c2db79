#pragma once

// Makes completion work in the editors: the style-sheet editors' background parse builds the
// completion tokens, and the HTML and CSS item providers register with the completion manager.
// At start-up the providers are queued on the deferred queue (so their data is read once the
// main window is up); RegisterCodeCompletionNow does everything at once (tests, tools).
void QueueCodeCompletionSetup();
void RegisterCodeCompletionNow();
