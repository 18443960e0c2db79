#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class TModalDimmer;

// Application-wide resources and hooks that live from just before the main window until after it:
// the program's icon and the application-event hooks (dimming while a modal window is up).
// Created before the main window; it queues "AppScopeInitialization" for the first turn of the
// event loop.
class TdmGlobal final : public QObject {
  Q_OBJECT
 public:
  explicit TdmGlobal(QObject* aParent = nullptr);
  ~TdmGlobal() override;

  static TdmGlobal* Inst();

  QIcon AppLogo() const { return FAppLogo; }
  // 0 for HTML pages, 1 for style sheets, -1 otherwise (indices into the small file icons).
  static int GetFileIconIdxByFileExt(const QString& aFileName);

  bool AppScopeInitialized() const { return FAppScopeInitialized; }

 private:
  void AppScopeInitialization();

  QIcon FAppLogo;
  TModalDimmer* FGlobalAppEvents;
  bool FAppScopeInitialized = false;
};
