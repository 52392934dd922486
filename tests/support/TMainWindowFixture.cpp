#include "tests/support/TMainWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <unistd.h>

#include "app/TK526.h"
#include "link/TDevFileHdr.h"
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
    connectWarnings.reset(new TConnectWarnings);
}

void TMainWindowFixture::tearDownCase()
{
    connectWarnings.reset();
}

void TMainWindowFixture::resetState()
{
    QSettings().clear();
    useOverrideFile();
    QFile::remove(TServiceCodes::overridePath());
    TSimUsb::bus().reset();
}

void TMainWindowFixture::useOverrideFile()
{
    // The administrator's override file inside the test's home, in a folder
    // only its owner (the test's user) may write.
    const QString folder = QDir::homePath() + QStringLiteral("/admin/") + QLatin1String(TSettingsKeys::Organization);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString path = folder + QLatin1Char('/') + QLatin1String(TSettingsKeys::Application) + QStringLiteral(".conf");
    TServiceCodes::useOverrideFile(path, getuid());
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

TDevFile TMainWindowFixture::controllerImage(bool nt)
{
    TDevFile img;
    devFileClear(img);
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(nt);
    return img;
}
