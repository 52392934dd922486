#include "tests/support/TMainWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopedPointer>
#include <QSettings>
#include <QTest>
#include <QThread>

#include "app/TK526.h"
#include "link/TDevThread.h"
#include "app/TServiceCodes.h"
#include "tests/support/TSimUsb.h"
#include "ui/TSettingsKeys.h"
#include "ui/TUiFont.h"

static void initResources()
{
    Q_INIT_RESOURCE(k516);
}

void TMainWindowFixture::setUpCase()
{
    TUiFont::apply();   // as the program does, so screenshots show its layout
    initResources();
    QCoreApplication::setOrganizationName(QLatin1String(TSettingsKeys::Organization));
    QCoreApplication::setApplicationName(QLatin1String(TSettingsKeys::Application));
    // The system-wide settings (the administrator's) inside the test's home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       QDir::homePath() + QStringLiteral("/system-settings"));
    connectWarnings.reset(new TConnectWarnings);
}

void TMainWindowFixture::tearDownCase()
{
    connectWarnings.reset();
}

void TMainWindowFixture::resetState()
{
    QSettings().clear();
    QScopedPointer<QSettings>(TServiceCodes::systemSettings())->clear();
    TSimUsb::bus().reset();
}

void TMainWindowFixture::openWindow()
{
    w = new TK526;
}

bool TMainWindowFixture::openShownWindow()
{
    openWindow();
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

QStringList TMainWindowFixture::closeWindow()
{
    delete w;
    w = nullptr;
    return TConnectWarnings::take();
}

void TMainWindowFixture::linkIdle()
{
    const int IdleWaitMs = 30000;
    QThread *link = w->link();
    QTRY_VERIFY_WITH_TIMEOUT(!link->isRunning(), IdleWaitMs);
}
