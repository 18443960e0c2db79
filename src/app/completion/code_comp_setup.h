#pragma once

// Makes completion work in the editors: the HTML and CSS item providers register with the
// completion manager. At start-up they are queued on the deferred queue (so their data is read
// once the main window is up); RegisterCodeCompletionNow registers them at once (tests, tools).
void QueueCodeCompletionSetup();
void RegisterCodeCompletionNow();
