/*
 * Keeps one process-wide TdmGlobal reachable through a global pointer. The constructor sets the
 * pointer and builds the program icon from several sizes. It also installs the modal dimmer as a
 * child and queues AppScopeInitialization, which only sets the flag that AppScopeInitialized
 * reports.
 */
#include "shell/dm_global.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include "core/common/file_types.h"
#include "shell/delay_queue.h"
#include "shell/modal_dimmer.h"
#include "shell/ts_app.h"

namespace {
TdmGlobal* gInstance = nullptr;
}

TdmGlobal::TdmGlobal(QObject* aParent)
    : QObject(aParent),
      FAppLogo(QStringLiteral(":/icons/tesselo.png")),
      FGlobalAppEvents(new TModalDimmer(this)) {
  // A later instance takes over the pointer; the destructor clears it only while it still points
  // here.
  gInstance = this;
  // The same picture as the desktop entry's icon, in every size the window manager may pick.
  for (const int size : {16, 32, 48, 64, 256}) {
    FAppLogo.addFile(QStringLiteral(":/icons/app/%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(FAppLogo);
  PostDelayedProc(
      [self = QPointer<TdmGlobal>(this)] {
        if (self) {
          self->AppScopeInitialization();
        }
      },
      QStringLiteral("AppScopeInitialization"));
}

TdmGlobal::~TdmGlobal() {
  if (gInstance == this) {
    gInstance = nullptr;
  }
}

TdmGlobal* TdmGlobal::Inst() {
  return gInstance;
}

int TdmGlobal::GetFileIconIdxByFileExt(const QString& aFileName) {
  return tesselo::GetFileIconIdxByFileExt(aFileName.toStdString());
}

void TdmGlobal::AppScopeInitialization() {
  FAppScopeInitialized = true;
}
