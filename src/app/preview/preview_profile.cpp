/*
 * Builds the preview browser profile on the first call and keeps it behind a guarded pointer, so
 * FreePreviewProfile can delete it and a later call would build a fresh one. The profile is
 * parented to the application object, keeps its HTTP cache in memory, answers the program's scheme
 * through its handler and sends every request through the interceptor; ApplyPreviewSettings then
 * fixes its settings.
 */
#include "preview/preview_profile.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "preview/app_scheme_handler.h"
#include "preview/app_url_scheme.h"
#include "preview/preview_request_interceptor.h"

namespace {
QPointer<QWebEngineProfile> gProfile;
}

void FreePreviewProfile() {
  // When the profile was never built or is already gone, data() is null and the delete does
  // nothing.
  delete gProfile.data();
}

QWebEngineProfile* PreviewProfile() {
  QPointer<QWebEngineProfile>& profile = gProfile;
  if (!profile) {
    // No storage name: an off-the-record profile, so nothing of the previewed pages is written.
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    // The handler and the interceptor are children of the profile, so they are freed with it.
    profile->installUrlSchemeHandler(QByteArray(kAppUrlScheme.data(), kAppUrlScheme.size()),
                                     new TAppSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new TPreviewRequestInterceptor(profile));
    ApplyPreviewSettings(profile->settings());
  }
  return profile;
}

void ApplyPreviewSettings(QWebEngineSettings* aSettings) {
  aSettings->setDefaultTextEncoding(QStringLiteral("utf-8"));
  aSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  aSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  aSettings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  aSettings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  aSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  aSettings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  aSettings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  aSettings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  aSettings->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
}
