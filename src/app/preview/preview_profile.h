#pragma once

class QWebEngineProfile;
class QWebEngineSettings;

// The browser profile every preview uses: in memory only (no cache or cookies on disk), with the
// program's scheme handler and the request interceptor installed. Created on first use, owned by
// the application object.
QWebEngineProfile* PreviewProfile();
// Frees the profile at shut-down; every page that uses it must be gone by then.
void FreePreviewProfile();

// The settings a preview browser runs with. They keep the browser's own security: web security
// stays on, pages of the program's scheme get no access to file: URLs, plug-ins are off and no
// page opens windows.
void ApplyPreviewSettings(QWebEngineSettings* aSettings);
